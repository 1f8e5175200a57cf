// Every man page of the tree renders without a warning from man, and each
// page its SEE ALSO names is one of the tree's own or one this system has.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/child_process.h"

namespace {

using namespace std::chrono_literals;

struct ManRun {
    int status = -1;
    std::string output;
    std::string errors;
};

ManRun run(const std::vector<std::string>& argv) {
    process::ChildOptions options;
    options.argv = argv;
    options.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"};
    process::ChildProcess child(options);
    EXPECT_TRUE(child.started()) << child.error();
    const auto status = child.waitForExit(30s);
    EXPECT_TRUE(status) << argv.front() << " did not end";
    return {status ? status->shellStatus() : -1, child.standardOutput(), child.standardError()};
}

// The built pages: name.section files.
std::vector<std::filesystem::path> builtPages() {
    std::vector<std::filesystem::path> pages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GALLERY_MAN_PAGES, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension.size() == 2 && std::isdigit(extension[1]))
            pages.push_back(entry.path());
    }
    return pages;
}

// "boardsim(1)" and the like, in the rendered SEE ALSO section.
std::vector<std::string> seeAlso(const std::string& text) {
    const std::size_t start = text.find("\nSEE ALSO\n");
    if (start == std::string::npos) return {};
    std::size_t end = start + 10;
    // The next section's heading starts a line with a capital letter.
    while (end < text.size()) {
        const std::size_t next = text.find('\n', end);
        if (next == std::string::npos || next + 1 >= text.size()) {
            end = text.size();
            break;
        }
        end = next + 1;
        if (std::isupper(static_cast<unsigned char>(text[end]))) break;
    }
    // A name broken at its hyphen across two lines is one name.
    const std::string section =
        std::regex_replace(text.substr(start, end - start), std::regex(R"(-\n\s+)"), "-");
    std::vector<std::string> names;
    const std::regex reference(R"(([A-Za-z0-9_.+-]+)\(([0-9][a-z]*)\))");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), reference);
         it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str() + "(" + (*it)[2].str() + ")");
    return names;
}

TEST(ManPages, RenderWithoutAWarningAndNameOnlyPagesThatExist) {
    const std::vector<std::filesystem::path> pages = builtPages();
    if (pages.empty()) GTEST_SKIP() << "no man pages built (no scdoc)";
    std::set<std::string> ours;
    for (const auto& page : pages)
        ours.insert(page.stem().string() + "(" + page.extension().string().substr(1) + ")");
    for (const auto& page : pages) {
        SCOPED_TRACE(page.filename().string());
        const ManRun rendered = run({"man", "--warnings", "-l", page.string()});
        EXPECT_EQ(rendered.status, 0);
        EXPECT_EQ(rendered.errors, "");
        const std::vector<std::string> references = seeAlso(rendered.output);
        EXPECT_FALSE(references.empty()) << "no SEE ALSO:\n" << rendered.output;
        for (const std::string& reference : references) {
            if (ours.count(reference) != 0) continue;
            const std::size_t open = reference.find('(');
            const ManRun found =
                run({"man", "-w", reference.substr(open + 1, reference.size() - open - 2),
                     reference.substr(0, open)});
            EXPECT_EQ(found.status, 0) << reference << " is no page of this system";
        }
    }
}

// The program that makes the desktop's pointer is named by the others.
TEST(ManPages, TheGamesAndTheEmulatorsPagesNameBoardpointer) {
    const std::vector<std::filesystem::path> pages = builtPages();
    if (pages.empty()) GTEST_SKIP() << "no man pages built (no scdoc)";
    for (const char* name : {"gallery.6", "boardsim.1", "boardcheck.1", "boardprobe.1"}) {
        SCOPED_TRACE(name);
        const ManRun rendered = run({"man", "-l", std::string(GALLERY_MAN_PAGES) + "/" + name});
        const std::vector<std::string> references = seeAlso(rendered.output);
        EXPECT_NE(std::find(references.begin(), references.end(), "boardpointer(1)"),
                  references.end());
    }
}

}  // namespace
