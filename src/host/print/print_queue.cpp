// Printing through the print server's library: one job per print, handed over as plain text so that
// whatever filters the queue has can render it. Every call to the server has a timeout of a few
// seconds, so a server that does not answer costs the player a short pause, never a hang. Whatever
// stops a print is said on stderr in one line, and where a print went when it worked.
#include "host/print_queue.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "host/print/cups_lazy.h"
#include "host/printer.h"

namespace kelpy::host::detail {

namespace {

constexpr int kConnectMs = 3000;
constexpr double kReplySeconds = 5.0;

// The server that does not answer in time is given up on.
int GiveUp(http_t*, void*) {
  return 0;
}

void CannotPrint(const std::string& why) {
  Say("cannot print: " + why);
}

// The library, or nullptr with the reason said.
const PrintLibrary* Library() {
  std::string why;
  const PrintLibrary* cups = LoadPrintLibrary(why);
  if (!cups) CannotPrint(why);
  return cups;
}

http_t* Connect(const PrintLibrary& cups) {
  http_t* http =
      cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, kConnectMs, nullptr);
  if (http)
    cups.set_timeout(http, kReplySeconds, GiveUp, nullptr);
  else
    CannotPrint(std::string("no print server answers at ") + cups.server());
  return http;
}

cups_dest_t* DefaultQueue(const PrintLibrary& cups, http_t* http) {
  cups_dest_t* dest = cups.get_named_dest(http, nullptr, nullptr);
  if (!dest) CannotPrint(std::string("the print server at ") + cups.server() + " has no default queue");
  return dest;
}

bool ReasonSaysNoPaper(const char* reason) {
  for (const char* keyword : {"media-empty", "media-needed"})
    if (std::strncmp(reason, keyword, std::strlen(keyword)) == 0) return true;
  return false;
}

// The queue's state, and why it cannot print when it cannot.
int StatusOf(const PrintLibrary& cups, ipp_t* response, std::string& why) {
  ipp_attribute_t* state = cups.find_attribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = cups.find_attribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (!state || cups.get_integer(state, 0) == IPP_PSTATE_STOPPED) {
    why = "is stopped";
    return kPrinterProblem;
  }
  if (accepting && !cups.get_boolean(accepting, 0)) {
    why = "does not accept jobs";
    return kPrinterProblem;
  }
  if (ipp_attribute_t* reasons = cups.find_attribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.get_count(reasons); ++i) {
      if (!ReasonSaysNoPaper(cups.get_string(reasons, i, nullptr))) continue;
      why = "is out of paper";
      return kPrinterOutOfPaper;
    }
  }
  return kPrinterReady;
}

int DestStatus(const PrintLibrary& cups, http_t* http, const cups_dest_t& dest) {
  ipp_t* request = cups.new_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  cups.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                    dest.name);
  cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cups.do_request(http, request, "/");
  std::string why;
  int status = kPrinterProblem;
  if (!response || cups.get_status_code(response) > IPP_STATUS_OK_CONFLICTING)
    why = std::string("cannot be asked: ") + cups.last_error_string();
  else
    status = StatusOf(cups, response, why);
  cups.delete_message(response);
  if (status != kPrinterReady) CannotPrint(std::string("queue ") + dest.name + " " + why);
  return status;
}

// The job in progress on the print server.
struct Job {
  const PrintLibrary* cups = nullptr;
  http_t* http = nullptr;
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  int id = 0;
  std::string title;
  bool open = false;
};
Job job;

void DropJob() {
  if (job.cups) {
    if (job.info) job.cups->free_dest_info(job.info);
    if (job.dest) job.cups->free_dests(1, job.dest);
    if (job.http) job.cups->close(job.http);
  }
  job = Job{};
}

// The server's own words for what went wrong with the job.
void JobFailed() {
  CannotPrint(job.title + ": " + job.cups->last_error_string());
}

bool StartJob(const PrintLibrary& cups) {
  job.http = Connect(cups);
  if (job.http) job.dest = DefaultQueue(cups, job.http);
  if (!job.dest) return false;
  job.info = cups.copy_dest_info(job.http, job.dest);
  if (!job.info ||
      cups.create_dest_job(job.http, job.dest, job.info, &job.id, job.title.c_str(), 0, nullptr) !=
          IPP_STATUS_OK ||
      cups.start_dest_document(job.http, job.dest, job.info, job.id, job.title.c_str(), CUPS_FORMAT_TEXT, 0,
                               nullptr, 1) != HTTP_STATUS_CONTINUE) {
    JobFailed();
    return false;
  }
  return true;
}

}  // namespace

int QueueStatus() {
  const PrintLibrary* cups = Library();
  if (!cups) return kPrinterProblem;
  http_t* http = Connect(*cups);
  if (!http) return kPrinterProblem;
  int status = kPrinterProblem;
  if (cups_dest_t* dest = DefaultQueue(*cups, http)) {
    status = DestStatus(*cups, http, *dest);
    cups->free_dests(1, dest);
  }
  cups->close(http);
  return status;
}

bool QueueBegin(std::string_view title) {
  DropJob();
  job.title = std::string(title);
  job.cups = Library();
  if (!job.cups || !StartJob(*job.cups)) {
    DropJob();
    return false;
  }
  job.open = true;
  return true;
}

bool QueueWrite(std::string_view bytes) {
  if (!job.open) return false;
  if (job.cups->write_request_data(job.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE) return true;
  JobFailed();
  job.open = false;
  return false;
}

void QueueEnd() {
  if (job.open) {
    if (job.cups->finish_dest_document(job.http, job.dest, job.info) == IPP_STATUS_OK)
      Say("printed " + job.title + " to queue " + job.dest->name + ", job " + std::to_string(job.id));
    else
      JobFailed();
  }
  DropJob();
}

}  // namespace kelpy::host::detail
