// The print library is loaded on the first call into it, not when the program starts: it brings some
// thirty libraries of its own, and most runs never print. Included instead of <cups/cups.h> by the code
// that prints; each call of a print library function by name goes through a pointer looked up once for
// that place, with the function's own type.
#pragma once

#include <cups/cups.h>

namespace kelpy::host::detail {

// The print library's function `name`. Ends the program with one line on stderr when the library or
// the function cannot be found, which only a broken installation can cause.
void* CupsFunction(const char* name);

}  // namespace kelpy::host::detail

#define KELPY_CUPS_CALL(name)                                                          \
  ([] {                                                                                \
    static const auto function =                                                       \
        reinterpret_cast<decltype(&::name)>(kelpy::host::detail::CupsFunction(#name)); \
    return function;                                                                   \
  }())

#define cupsCopyDestInfo(...) KELPY_CUPS_CALL(cupsCopyDestInfo)(__VA_ARGS__)
#define cupsCreateDestJob(...) KELPY_CUPS_CALL(cupsCreateDestJob)(__VA_ARGS__)
#define cupsDoRequest(...) KELPY_CUPS_CALL(cupsDoRequest)(__VA_ARGS__)
#define cupsEncryption(...) KELPY_CUPS_CALL(cupsEncryption)(__VA_ARGS__)
#define cupsFinishDestDocument(...) KELPY_CUPS_CALL(cupsFinishDestDocument)(__VA_ARGS__)
#define cupsFreeDestInfo(...) KELPY_CUPS_CALL(cupsFreeDestInfo)(__VA_ARGS__)
#define cupsFreeDests(...) KELPY_CUPS_CALL(cupsFreeDests)(__VA_ARGS__)
#define cupsGetNamedDest(...) KELPY_CUPS_CALL(cupsGetNamedDest)(__VA_ARGS__)
#define cupsServer(...) KELPY_CUPS_CALL(cupsServer)(__VA_ARGS__)
#define cupsStartDestDocument(...) KELPY_CUPS_CALL(cupsStartDestDocument)(__VA_ARGS__)
#define cupsWriteRequestData(...) KELPY_CUPS_CALL(cupsWriteRequestData)(__VA_ARGS__)
#define httpAssembleURIf(...) KELPY_CUPS_CALL(httpAssembleURIf)(__VA_ARGS__)
#define httpClose(...) KELPY_CUPS_CALL(httpClose)(__VA_ARGS__)
#define httpConnect2(...) KELPY_CUPS_CALL(httpConnect2)(__VA_ARGS__)
#define httpSetTimeout(...) KELPY_CUPS_CALL(httpSetTimeout)(__VA_ARGS__)
#define ippAddString(...) KELPY_CUPS_CALL(ippAddString)(__VA_ARGS__)
#define ippAddStrings(...) KELPY_CUPS_CALL(ippAddStrings)(__VA_ARGS__)
#define ippDelete(...) KELPY_CUPS_CALL(ippDelete)(__VA_ARGS__)
#define ippFindAttribute(...) KELPY_CUPS_CALL(ippFindAttribute)(__VA_ARGS__)
#define ippGetBoolean(...) KELPY_CUPS_CALL(ippGetBoolean)(__VA_ARGS__)
#define ippGetCount(...) KELPY_CUPS_CALL(ippGetCount)(__VA_ARGS__)
#define ippGetInteger(...) KELPY_CUPS_CALL(ippGetInteger)(__VA_ARGS__)
#define ippGetStatusCode(...) KELPY_CUPS_CALL(ippGetStatusCode)(__VA_ARGS__)
#define ippGetString(...) KELPY_CUPS_CALL(ippGetString)(__VA_ARGS__)
#define ippNewRequest(...) KELPY_CUPS_CALL(ippNewRequest)(__VA_ARGS__)
#define ippPort(...) KELPY_CUPS_CALL(ippPort)(__VA_ARGS__)
