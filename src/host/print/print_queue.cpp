// Printing through the print server's library: one job per print, handed over as plain text so that
// whatever filters the queue has can render it. Every call to the server has a timeout of a few
// seconds, so a server that does not answer costs the player a short pause, never a hang.
#include "host/print_queue.h"

#include <cstring>
#include <string>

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

http_t* Connect() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
  if (http) httpSetTimeout(http, kReplySeconds, GiveUp, nullptr);
  return http;
}

bool ReasonSaysNoPaper(const char* reason) {
  for (const char* keyword : {"media-empty", "media-needed"})
    if (std::strncmp(reason, keyword, std::strlen(keyword)) == 0) return true;
  return false;
}

int DestStatus(http_t* http, const cups_dest_t& dest) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   dest.name);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return kPrinterProblem;
  }
  int status = kPrinterReady;
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (!state || ippGetInteger(state, 0) == IPP_PSTATE_STOPPED ||
      (accepting && !ippGetBoolean(accepting, 0))) {
    status = kPrinterProblem;
  } else if (ipp_attribute_t* reasons =
                 ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i)
      if (ReasonSaysNoPaper(ippGetString(reasons, i, nullptr))) status = kPrinterOutOfPaper;
  }
  ippDelete(response);
  return status;
}

// The job in progress on the print server.
struct Job {
  http_t* http = nullptr;
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  bool open = false;
};
Job job;

void DropJob() {
  if (job.info) cupsFreeDestInfo(job.info);
  if (job.dest) cupsFreeDests(1, job.dest);
  if (job.http) httpClose(job.http);
  job = Job{};
}

}  // namespace

int QueueStatus() {
  http_t* http = Connect();
  if (!http) return kPrinterProblem;
  int status = kPrinterProblem;
  if (cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr)) {
    status = DestStatus(http, *dest);
    cupsFreeDests(1, dest);
  }
  httpClose(http);
  return status;
}

bool QueueBegin(std::string_view title) {
  DropJob();
  const std::string name(title);
  job.http = Connect();
  if (job.http) job.dest = cupsGetNamedDest(job.http, nullptr, nullptr);
  if (job.dest) job.info = cupsCopyDestInfo(job.http, job.dest);
  int id = 0;
  if (!job.info ||
      cupsCreateDestJob(job.http, job.dest, job.info, &id, name.c_str(), 0, nullptr) != IPP_STATUS_OK ||
      cupsStartDestDocument(job.http, job.dest, job.info, id, name.c_str(), CUPS_FORMAT_TEXT, 0, nullptr,
                            1) != HTTP_STATUS_CONTINUE) {
    DropJob();
    return false;
  }
  job.open = true;
  return true;
}

bool QueueWrite(std::string_view bytes) {
  if (!job.open) return false;
  if (cupsWriteRequestData(job.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE) return true;
  job.open = false;
  return false;
}

void QueueEnd() {
  if (job.open) cupsFinishDestDocument(job.http, job.dest, job.info);
  DropJob();
}

}  // namespace kelpy::host::detail
