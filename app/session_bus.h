#pragma once
// The desktop's message bus, which Qt asks for as soon as the first window shows (for
// screen readers and global menus). When no session bus is announced, the D-Bus library
// would start one of its own through dbus-launch and keep the program waiting for it: for a
// user without a writable home that wait is about three seconds, every start, and the
// player's first click waits with it. The program then tells the library that there is no
// session bus instead; screen readers are still found through the X server.
#include <functional>
#include <string>

// The address to put into DBUS_SESSION_BUS_ADDRESS before Qt starts, or empty to leave the
// environment as it is. `env` reads a variable (empty when unset); `isSocket` tells whether
// a path names a socket.
std::string SessionBusAddressToSet(const std::function<std::string(const char*)>& env,
                                   const std::function<bool(const std::string&)>& isSocket);

// Applies it to this process's environment.
void KeepSessionBusFromBeingLaunched();
