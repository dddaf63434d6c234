/*
 * Checks SessionBusAddressToSet against a table of environments without touching the real one:
 * each case supplies its variables through a lookup lambda and its existing socket paths through a
 * probe lambda. An empty expected string means the function asks for no address to be set. The
 * cases with no usable per-user socket expect "unix:path=/dev/null".
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/session_bus.h"

namespace zimo::test {
namespace {

TEST(SessionBus, AnUnannouncedBusIsNotLaunchedAndAnAnnouncedOneIsLeftAlone) {
  const std::string noBus = "unix:path=/dev/null";
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    std::set<std::string> sockets;
    std::string expected;
  } cases[] = {
      {"address given", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}, {}, ""},
      {"autolaunch asked for by name", {{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}, {}, ""},
      {"per-user bus socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/bus"}, ""},
      {"empty address, per-user bus socket",
       {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       {"/run/user/1000/bus"},
       ""},
      {"runtime folder without a bus", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, noBus},
      {"no runtime folder, a bus socket elsewhere", {}, {"/bus"}, noBus},
      {"nothing at all", {}, {}, noBus},
  };
  // "No runtime folder, a bus socket elsewhere" shows the per-user socket is looked for only when
  // XDG_RUNTIME_DIR is non-empty, even though the existing socket "/bus" is what an empty folder
  // plus "/bus" would give.
  for (const auto& c : cases) {
    const std::string got = SessionBusAddressToSet(
        [&](const char* name) {
          const auto it = c.env.find(name);
          // A variable the case does not list reads as an empty string, the same as one set empty.
          return it == c.env.end() ? std::string() : it->second;
        },
        [&](const std::string& path) { return c.sockets.count(path) > 0; });
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zimo::test
