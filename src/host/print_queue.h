// The default print queue behind the printer when no printer file is named: the print system's own code
// in host/print/, or host/print_off/ in a build without printing.
#pragma once

#include <string_view>

namespace kelpy::host::detail {

// The queue's state as PrinterStatus gives it.
int QueueStatus();
// One job on the queue; as BeginPrint, PrintBytes and EndPrint.
bool QueueBegin(std::string_view title);
bool QueueWrite(std::string_view bytes);
void QueueEnd();

}  // namespace kelpy::host::detail
