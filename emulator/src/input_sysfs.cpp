/*
 * Creates and removes the sysfs files, directories and symbolic links that present an emulated
 * input device under a chosen root directory. addInputDevice turns the device's numbers and code
 * sets into text through the formatting helpers, writes the files, and makes the links from
 * linksOf last. removeInputDevice asks linksOf for the same list, so it has to be given the same
 * root, device and pty path. No state is kept between calls; the file system is the only record.
 */
#include "input_sysfs.h"

#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace boardemu {
namespace {

// Taken from the host's unsigned long, so a bitmap is split every 64 bits on a 64-bit build and
// every 32 on a 32-bit one.
constexpr unsigned kWordBits = sizeof(unsigned long) * CHAR_BIT;
// Character device numbers of evdev nodes: eventM is major 13, minor 64 + M, so event3 is 13:67.
constexpr int kEvdevMajor = 13;
constexpr int kEvdevFirstMinor = 64;

std::string inputDir(const std::string& rootDir, const UinputDevice& device) {
    return rootDir + "/sys/devices/virtual/input/" + device.sysname;
}

// "eventM" of "/dev/input/eventM".
std::string eventName(const UinputDevice& device) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
    return device.devnode.substr(device.devnode.rfind('/') + 1);
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    // A failed open makes the write above do nothing, so this one test reports either failure.
    return static_cast<bool>(file);
}

std::string hex4(unsigned value) {
    char text[8];
    // The mask limits the text to four digits: 0x6 gives "0006" and 0x12345 gives "2345".
    std::snprintf(text, sizeof text, "%04x", value & 0xffffu);
    return text;
}

std::set<unsigned> codesOf(const UinputDevice& device, unsigned type) {
    const auto found = device.codes.find(type);
    // A type without an entry counts as an empty set, which capabilityBitmap prints as "0".
    return found == device.codes.end() ? std::set<unsigned>{} : found->second;
}

}  // namespace

std::string capabilityBitmap(const std::set<unsigned>& bits) {
    if (bits.empty()) return "0";
    // The set is ordered, so its last element is the highest bit, and the top word is never zero.
    // With 64-bit words a highest bit of 116 gives 116 / 64 + 1 = 2 words. An empty set has no
    // last element, hence the early return.
    std::vector<unsigned long> words(*bits.rbegin() / kWordBits + 1, 0);
    for (unsigned bit : bits) words[bit / kWordBits] |= 1UL << (bit % kWordBits);
    std::string text;
    char word[24];
    // The test sees the old index and the body the decremented one, so the unsigned counter ends
    // at 0 without wrapping. Words are not padded: bits 0 and 65 print as "2 1" with 64-bit words.
    for (std::size_t i = words.size(); i-- > 0;) {
        std::snprintf(word, sizeof word, "%lx", words[i]);
        text += word;
        if (i > 0) text += ' ';
    }
    return text;
}

std::string inputModalias(const UinputDevice& device) {
    char head[64];
    std::snprintf(head, sizeof head, "input:b%04Xv%04Xp%04Xe%04X-", device.bustype & 0xffffu,
                  device.vendor & 0xffffu, device.product & 0xffffu, device.version & 0xffffu);
    std::string alias = head;
    std::set<unsigned> types = device.eventTypes;
    // EV_SYN is 0, so the list after 'e' starts with "0," even if the device did not name that
    // type.
    types.insert(EV_SYN);
    // input_print_modalias: each set in order, keys from KEY_MIN_INTERESTING.
    const std::pair<char, int> sets[] = {{'e', -1},     {'k', EV_KEY}, {'r', EV_REL},
                                         {'a', EV_ABS}, {'m', EV_MSC}, {'l', EV_LED},
                                         {'s', EV_SND}, {'f', EV_FF},  {'w', EV_SW}};
    for (const auto& [letter, type] : sets) {
        // The letter is added even when its set is empty, which is how runs such as "mlsfw" arise.
        alias += letter;
        const std::set<unsigned> bits =
            type < 0 ? types : codesOf(device, static_cast<unsigned>(type));
        char code[16];
        for (unsigned bit : bits) {
            // Lower key codes are left out of the alias only; the key bitmap still has them.
            if (type == EV_KEY && bit < KEY_MIN_INTERESTING) continue;
            std::snprintf(code, sizeof code, "%X,", bit);
            alias += code;
        }
    }
    return alias;
}

namespace {

int eventMinor(const UinputDevice& device) {
    // Skips the five letters of "event", so "event3" gives 64 + 3 = 67. std::stoi throws when no
    // digits follow, so the devnode has to end in eventM.
    return kEvdevFirstMinor + std::stoi(eventName(device).substr(5));
}

std::string numbersOf(const UinputDevice& device) {
    return std::to_string(kEvdevMajor) + ":" + std::to_string(eventMinor(device));
}

// Where the preloads look up a node's numbers: the path with '/' as '_'.
std::string flattened(std::string path) {
    for (char& c : path)
        if (c == '/') c = '_';
    return path;
}

struct Link {
    std::string path;
    std::string target;
};

// The links the kernel (and umockdev, for its preload) keeps for the device.
std::vector<Link> linksOf(const std::string& rootDir, const UinputDevice& device,
                          const std::string& ptyPath) {
    const std::string input = "devices/virtual/input/" + device.sysname;
    const std::string event = eventName(device);
    const std::string sys = rootDir + "/sys/";
    // The sys targets are relative to the directory holding the link, so they resolve wherever
    // rootDir lies. In the last two entries the target is just text such as "13:67", to be read
    // from the link and not followed.
    return {
        {sys + input + "/subsystem", "../../../../class/input"},
        {sys + input + "/" + event + "/subsystem", "../../../../../class/input"},
        {sys + input + "/" + event + "/device", "../../" + device.sysname},
        {sys + "class/input/" + device.sysname, "../../" + input},
        {sys + "class/input/" + event, "../../" + input + "/" + event},
        {sys + "dev/char/" + numbersOf(device), "../../" + input + "/" + event},
        {rootDir + device.devnode, ptyPath},
        {rootDir + "/dev/.node/" + flattened(device.devnode.substr(5)), numbersOf(device)},
        {rootDir + "/dev/.ptymap/" + flattened(ptyPath), numbersOf(device)},
    };
}

}  // namespace

bool addInputDevice(const std::string& rootDir, const UinputDevice& device,
                    const std::string& ptyPath) {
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
    // The chain stops at the first failure, and ok carries that through the steps below. Files and
    // links already made stay until removeInputDevice is called.
    bool ok = writeFile(dir + "/name", device.name + "\n") &&
              writeFile(dir + "/phys", device.phys + "\n") && writeFile(dir + "/uniq", "\n") &&
              writeFile(dir + "/properties", capabilityBitmap(device.properties) + "\n") &&
              writeFile(dir + "/modalias", inputModalias(device) + "\n") &&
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
        // An empty set still gets its capabilities file with "0", but no line in uevent.
        if (bitmap != "0") {
            std::string upper = kind;
            for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
            uevent += upper + "=" + bitmap + "\n";
        }
    }
    uevent += "MODALIAS=" + inputModalias(device) + "\n";
    ok = ok && writeFile(dir + "/uevent", uevent);

    const int minor = eventMinor(device);
    ok = ok && writeFile(event + "/dev", numbersOf(device) + "\n") &&
         writeFile(event + "/uevent", "MAJOR=" + std::to_string(kEvdevMajor) +
                                          "\nMINOR=" + std::to_string(minor) + "\nDEVNAME=input/" +
                                          eventName(device) + "\n");
    for (const Link& link : linksOf(rootDir, device, ptyPath)) {
        fs::create_directories(fs::path(link.path).parent_path(), failure);
        // symlink fails on an existing path, so a link left from an earlier device of the same
        // name goes first. The remove takes the link, not what it points to.
        fs::remove(link.path, failure);
        ok = ok && symlink(link.target.c_str(), link.path.c_str()) == 0;
    }
    return ok;
}

void removeInputDevice(const std::string& rootDir, const UinputDevice& device,
                       const std::string& ptyPath) {
    std::error_code ignored;
    // Links outside the device's directory have to be removed one by one; remove_all then takes
    // the rest. Errors are ignored, so a partly added device can be cleared too.
    for (const Link& link : linksOf(rootDir, device, ptyPath))
        std::filesystem::remove(link.path, ignored);
    std::filesystem::remove_all(inputDir(rootDir, device), ignored);
}

}  // namespace boardemu
