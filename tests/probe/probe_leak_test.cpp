// The probe releases everything it took on every way out. Runs a build of
// boardprobe with LeakSanitizer (or AddressSanitizer), which ends the
// process with status 23 after a leak and reports it on standard error (or
// in the report file that the sanitizer suite asks for).

#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "boardemu/usb_testbed.h"
#include "probe_session.h"

namespace {

using boardemu::DeviceSetup;
using boardemu::UsbTestbed;

// NAME=VALUE: the caller's options for a sanitizer (or `fallback` when it
// has none) with `extra` after them, which wins over an earlier setting.
std::string withOption(const char* name, const std::string& fallback, const std::string& extra) {
    const char* current = std::getenv(name);
    std::string value = current != nullptr ? current : fallback;
    if (!value.empty()) {
        value += ':';
    }
    return std::string(name) + "=" + value + extra;
}

enum class Ending { StoppedWhileReading, NoBoard, OpenFails, DetachFails };

void PrintTo(Ending value, std::ostream* out) {
    switch (value) {
        case Ending::StoppedWhileReading: *out << "StoppedWhileReading"; return;
        case Ending::NoBoard: *out << "NoBoard"; return;
        case Ending::OpenFails: *out << "OpenFails"; return;
        case Ending::DetachFails: *out << "DetachFails"; return;
    }
}

class ProbeLeaks : public testing::TestWithParam<Ending> {};

TEST_P(ProbeLeaks, NothingIsLeftAllocatedAtTheEnd) {
    const Ending ending = GetParam();
    UsbTestbed testbed;
    DeviceSetup setup;
    if (ending == Ending::OpenFails) {
        setup.node = boardemu::NodeKind::Missing;
    }
    if (ending == Ending::DetachFails) {
        setup.faults.claimRefused = true;
        setup.faults.kernelDriver = "usbhid";
        setup.faults.detachFails = true;
    }
    if (ending != Ending::NoBoard) {
        ASSERT_NE(testbed.addDevice(setup), boardemu::kNoDevice) << testbed.error();
    }

    ProbeSession probe(
        testbed, BOARDPROBE_LEAKCHECK_PATH, process::ChildOptions::Input::Null,
        {withOption("LSAN_OPTIONS", "", "exitcode=23"),
         withOption("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1", "exitcode=23")});
    std::optional<process::ExitStatus> status;
    if (ending == Ending::StoppedWhileReading) {
        ASSERT_TRUE(probe.waitForOut("\n43 48 48 48 46 48 48 32 \n")) << probe.out();
        status = probe.stopWith(SIGINT);
    } else {
        status = probe.waitForExit();
    }
    ASSERT_TRUE(status);
    EXPECT_EQ(status->describe(), ending == Ending::StoppedWhileReading ? "exit 0" : "exit 1")
        << probe.err();
    EXPECT_EQ(probe.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, ProbeLeaks,
                         testing::Values(Ending::StoppedWhileReading, Ending::NoBoard,
                                         Ending::OpenFails, Ending::DetachFails),
                         [](const testing::TestParamInfo<Ending>& info) {
                             switch (info.param) {
                                 case Ending::StoppedWhileReading: return "StoppedWhileReading";
                                 case Ending::NoBoard: return "NoBoard";
                                 case Ending::OpenFails: return "OpenFails";
                                 case Ending::DetachFails: return "DetachFails";
                             }
                             return "";
                         });

}  // namespace
