#include "app/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {
// A socket address that refuses at once: the library gives up without launching anything.
constexpr const char* kNoBus = "unix:path=/dev/null";
}  // namespace

std::string SessionBusAddressToSet(const std::function<std::string(const char*)>& env,
                                   const std::function<bool(const std::string&)>& isSocket) {
  if (!env("DBUS_SESSION_BUS_ADDRESS").empty()) return {};
  // The per-user bus of a systemd session, which the library finds by itself.
  const std::string runtime = env("XDG_RUNTIME_DIR");
  if (!runtime.empty() && isSocket(runtime + "/bus")) return {};
  return kNoBus;
}

void KeepSessionBusFromBeingLaunched() {
  const std::string address = SessionBusAddressToSet(
      [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
      },
      [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
      });
  if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}
