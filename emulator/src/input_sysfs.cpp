#include "input_sysfs.h"

#include <linux/input.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace boardemu {
namespace {

constexpr unsigned kWordBits = sizeof(unsigned long) * CHAR_BIT;
constexpr int kEvdevMajor = 13;
constexpr int kEvdevFirstMinor = 64;

std::string inputDir(const std::string& rootDir, const UinputDevice& device) {
    return rootDir + "/sys/devices/virtual/input/" + device.sysname;
}

// "eventM" of "/dev/input/eventM".
std::string eventName(const UinputDevice& device) {
    return device.devnode.substr(device.devnode.rfind('/') + 1);
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file);
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xffffu);
    return text;
}

std::set<unsigned> codesOf(const UinputDevice& device, unsigned type) {
    const auto found = device.codes.find(type);
    return found == device.codes.end() ? std::set<unsigned>{} : found->second;
}

}  // namespace

std::string capabilityBitmap(const std::set<unsigned>& bits) {
    if (bits.empty()) return "0";
    std::vector<unsigned long> words(*bits.rbegin() / kWordBits + 1, 0);
    for (unsigned bit : bits) words[bit / kWordBits] |= 1UL << (bit % kWordBits);
    std::string text;
    char word[24];
    for (std::size_t i = words.size(); i-- > 0;) {
        std::snprintf(word, sizeof word, "%lx", words[i]);
        text += word;
        if (i > 0) text += ' ';
    }
    return text;
}

bool addInputDevice(const std::string& rootDir, const UinputDevice& device) {
    namespace fs = std::filesystem;
    const std::string dir = inputDir(rootDir, device);
    const std::string event = dir + "/" + eventName(device);
    std::error_code failure;
    fs::create_directories(dir + "/id", failure);
    fs::create_directories(dir + "/capabilities", failure);
    fs::create_directories(event, failure);
    if (failure) return false;

    // The input core adds EV_SYN to every device.
    std::set<unsigned> types = device.eventTypes;
    types.insert(EV_SYN);
    const std::string product = hex4(device.bustype) + "/" + hex4(device.vendor) + "/" +
                                hex4(device.product) + "/" + hex4(device.version);
    bool ok = writeFile(dir + "/name", device.name + "\n") &&
              writeFile(dir + "/phys", device.phys + "\n") && writeFile(dir + "/uniq", "\n") &&
              writeFile(dir + "/properties", capabilityBitmap(device.properties) + "\n") &&
              writeFile(dir + "/id/bustype", hex4(device.bustype) + "\n") &&
              writeFile(dir + "/id/vendor", hex4(device.vendor) + "\n") &&
              writeFile(dir + "/id/product", hex4(device.product) + "\n") &&
              writeFile(dir + "/id/version", hex4(device.version) + "\n") &&
              writeFile(dir + "/capabilities/ev", capabilityBitmap(types) + "\n");
    const std::pair<const char*, unsigned> kinds[] = {
        {"key", EV_KEY}, {"rel", EV_REL}, {"abs", EV_ABS}, {"msc", EV_MSC},
        {"led", EV_LED}, {"snd", EV_SND}, {"ff", EV_FF},   {"sw", EV_SW},
    };
    std::string uevent = "PRODUCT=" + product + "\nNAME=\"" + device.name + "\"\nPHYS=\"" +
                         device.phys + "\"\nPROP=" + capabilityBitmap(device.properties) +
                         "\nEV=" + capabilityBitmap(types) + "\n";
    for (const auto& [kind, type] : kinds) {
        const std::string bitmap = capabilityBitmap(codesOf(device, type));
        ok = ok && writeFile(dir + "/capabilities/" + kind, bitmap + "\n");
        if (bitmap != "0") {
            std::string upper = kind;
            for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
            uevent += upper + "=" + bitmap + "\n";
        }
    }
    ok = ok && writeFile(dir + "/uevent", uevent);

    const int minor = kEvdevFirstMinor + std::stoi(eventName(device).substr(5));
    const std::string numbers = std::to_string(kEvdevMajor) + ":" + std::to_string(minor);
    ok = ok && writeFile(event + "/dev", numbers + "\n") &&
         writeFile(event + "/uevent", "MAJOR=" + std::to_string(kEvdevMajor) +
                                          "\nMINOR=" + std::to_string(minor) + "\nDEVNAME=input/" +
                                          eventName(device) + "\n");
    return ok;
}

void removeInputDevice(const std::string& rootDir, const UinputDevice& device) {
    std::error_code ignored;
    std::filesystem::remove_all(inputDir(rootDir, device), ignored);
}

}  // namespace boardemu
