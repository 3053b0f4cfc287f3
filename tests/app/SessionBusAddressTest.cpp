/*
 * Table tests of UnixBusSockets: each session bus address string against the unix sockets it
 * yields, in the order they are tried.
 */
#include "SessionBusAddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    const char* address;
    // Each socket is a name and whether it is abstract rather than a path.
    std::vector<UnixBusSocket> sockets;
};

void PrintTo(const AddressCase& addressCase, std::ostream* out) {
    *out << addressCase.address;
}

class SessionBusAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(SessionBusAddressTest, NamesTheUnixSocketsTriedInTurn) {
    EXPECT_EQ(UnixBusSockets(GetParam().address), GetParam().sockets);
}

// Escapes decode with hex digits of either case: "%20", "%2c" and "%3B" give a space, a comma and
// a semicolon. An empty entry between ";;" is skipped, while a malformed first entry leaves the
// list empty even though a valid one follows.
const AddressCase AddressCases[] = {
    {"Path", "unix:path=/run/user/1000/bus", {{"/run/user/1000/bus", false}}},
    {"Abstract", "unix:abstract=/tmp/dbus-Ab12,guid=0123abcd", {{"/tmp/dbus-Ab12", true}}},
    {"GuidFirst", "unix:guid=0123abcd,path=/tmp/b", {{"/tmp/b", false}}},
    {"Escaped", "unix:path=/tmp/a%20b%2c%3Bc", {{"/tmp/a b,;c", false}}},
    {"Several", "unix:abstract=x;;unix:path=/y", {{"x", true}, {"/y", false}}},
    // What follows an entry of another kind is not known to be reached: the list ends there.
    {"EndsAtTcp", "unix:path=/a;tcp:host=localhost,port=1;unix:path=/b", {{"/a", false}}},
    {"Disabled", "disabled:", {}},
    {"Autolaunch", "autolaunch:", {}},
    {"Empty", "", {}},
    // A server's keys name no socket a client connects to.
    {"ServerDirectory", "unix:dir=/tmp", {}},
    {"ServerRuntime", "unix:runtime=yes", {}},
    {"PathAndAbstract", "unix:path=/a,abstract=b", {}},
    {"BadEscape", "unix:path=/a%2", {}},
    {"BadHexDigit", "unix:path=/a%zz", {}},
    {"NoValue", "unix:path=", {}},
    {"NoKey", "unix:=/a", {}},
    {"MalformedEndsTheList", "unix:path;unix:path=/b", {}},
};

// Each case's name becomes the last part of its test's name.
INSTANTIATE_TEST_SUITE_P(Addresses, SessionBusAddressTest, testing::ValuesIn(AddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
