// The installed host interface.
#include "frontend/host.h"

namespace frontend {
namespace {
Host g_nullHost;
Host* g_host = nullptr;
}  // namespace

Host& host() { return g_host ? *g_host : g_nullHost; }
void SetHost(Host* h) { g_host = h; }

}  // namespace frontend
