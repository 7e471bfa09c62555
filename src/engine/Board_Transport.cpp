/*
 * Keeps the installed transport in one process-wide pointer, which starts out null.
 */
#include "engine/Board_Transport.h"

namespace {
TBoard_Transport* g_transport = nullptr;
}  // namespace

void Install_Board_Transport(TBoard_Transport* Transport) { g_transport = Transport; }
TBoard_Transport* Installed_Board_Transport() { return g_transport; }
