// The control lines the README, emulator/README.md and the man pages show,
// run as written through boardsim's control channel: the second board's
// block shoots (shots enabled, fire down), and every "aim" example points
// where its comment says, as the game's own aim model reads the record.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aim_model.h"
#include "boardemu/record.h"
#include "process/child_process.h"
#include "support/control_channel.h"
#include "support/temporary_directory.h"
#include "support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

const char* const kDocuments[] = {
    "README.md",         "emulator/README.md",   "man/boardsim.1.scd",
    "man/gallery.6.scd", "man/boardcheck.1.scd", "docs/developing.md"};

struct DocumentLine {
    std::string document;
    int number = 0;
    std::string text;  // without the leading blanks
};

std::vector<DocumentLine> linesOf(const std::string& document) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + document);
    std::vector<DocumentLine> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \t");
        lines.push_back({document, number, start == std::string::npos ? "" : line.substr(start)});
    }
    return lines;
}

// The control lines of `echo "LINE" > PATH; echo "LINE" > PATH  # comment`,
// in order, and the comment.
struct Echoes {
    std::vector<std::string> lines;
    std::string comment;
};

Echoes echoesOf(const std::string& text) {
    Echoes echoes;
    const std::size_t hash = text.find(" #");
    if (hash != std::string::npos) echoes.comment = text.substr(hash + 2);
    for (std::size_t at = 0; (at = text.find("echo \"", at)) != std::string::npos && at < hash;) {
        at += 6;
        const std::size_t end = text.find('"', at);
        if (end == std::string::npos) break;
        echoes.lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return echoes;
}

// Runs `boardsim OPTIONS --control FIFO -- usb_client wait-for RECORD`, sends
// `lines` and answers whether the first listed board came to answer `record`.
bool answersAfter(std::vector<std::string> options, const std::vector<std::string>& lines,
                  const boardemu::Record& record, const std::string& display, std::string& why) {
    const support::TemporaryDirectory scratch("documented-lines");
    const std::string fifo = scratch.file("board");
    process::ChildOptions child;
    child.argv = {BOARDSIM_PATH};
    child.argv.insert(child.argv.end(), options.begin(), options.end());
    child.argv.insert(child.argv.end(), {"--control", fifo, "--", USB_CLIENT_PATH, "wait-for",
                                         boardemu::recordText(record), "10000"});
    if (!display.empty()) child.environment = {"DISPLAY=" + display};
    process::ChildProcess boardsim(child);
    if (!boardsim.started()) return why = boardsim.error(), false;
    for (const std::string& line : lines)
        if (!support::sendControl(fifo, line)) return why = "boardsim did not take " + line, false;
    const auto status = boardsim.waitForExit(15s);
    why = boardsim.standardOutput() + boardsim.standardError();
    return status && status->shellStatus() == 0;
}

// The boardsim options of a documented command line, its control path left out.
std::vector<std::string> boardsimOptions(const std::string& text) {
    std::istringstream words(text.substr(text.find("boardsim ") + 9));
    std::vector<std::string> options;
    for (std::string word; words >> word && word != "--";) {
        if (word == "--control") {
            words >> word;
            continue;
        }
        options.push_back(word);
    }
    return options;
}

// The README's and boardsim(1)'s lines for the second board, run as they
// stand: the aim, then "2: fire on", is a shot the game counts.
TEST(DocumentedLines, TheSecondBoardShootsAsWritten) {
    screen::XvfbServer server;
    ASSERT_TRUE(server.running()) << server.startError();
    int blocks = 0;
    for (const char* document : {"README.md", "man/boardsim.1.scd"}) {
        const std::vector<DocumentLine> lines = linesOf(document);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text.rfind("boardsim --boards 2", 0) != 0) continue;
            SCOPED_TRACE(std::string(document) + ":" + std::to_string(lines[i].number));
            ++blocks;
            std::vector<std::string> sent;
            boardemu::RecordFields aimed;
            bool fired = false;
            for (std::size_t j = i + 1; j < lines.size() && !fired; ++j) {
                const Echoes echoes = echoesOf(lines[j].text);
                if (echoes.lines.empty()) break;
                for (const std::string& line : echoes.lines) {
                    sent.push_back(line);
                    if (std::sscanf(line.c_str(), "2: aim %lf %lf", &aimed.yaw, &aimed.pitch) == 2)
                        continue;
                    if (line == "2: fire on") {
                        fired = true;
                        break;
                    }
                }
            }
            ASSERT_TRUE(fired) << "no \"2: fire on\" after the command";
            aimed.shotEnabled = true;
            aimed.firePressed = true;
            std::string why;
            EXPECT_TRUE(answersAfter(boardsimOptions(lines[i].text), sent,
                                     boardemu::formatRecord(aimed), server.display(), why))
                << "the second board did not answer a shot with shots enabled: " << why;
        }
    }
    EXPECT_EQ(blocks, 2);
}

// Where the game's aim model puts a reading, against the middle the centre
// reading (0, 0) points at: -1 left (up), 0 the middle, 1 right (down).
int sideOf(std::int32_t pixel, double middle) { return pixel < middle ? -1 : pixel > middle; }

// Every documented "aim" line names the way it points, and points there.
TEST(DocumentedLines, EachAimPointsWhereItsCommentSays) {
    const AimModel model(kViewDistance, kPhysicalWidth, kPhysicalHeight, 0.0, 0.0, 1280, 720);
    int examples = 0;
    for (const char* document : kDocuments) {
        for (const DocumentLine& line : linesOf(document)) {
            const Echoes echoes = echoesOf(line.text);
            for (const std::string& command : echoes.lines) {
                boardemu::RecordFields aimed;
                int device = 1;
                if (std::sscanf(command.c_str(), "aim %lf %lf", &aimed.yaw, &aimed.pitch) != 2 &&
                    std::sscanf(command.c_str(), "%d: aim %lf %lf", &device, &aimed.yaw,
                                &aimed.pitch) != 3)
                    continue;
                SCOPED_TRACE(line.document + ":" + std::to_string(line.number) + ": " + command);
                ++examples;
                const std::string& says = echoes.comment;
                const int across = sideOf(model.screenX(aimed.yaw), 640.0);
                const int down = sideOf(model.screenY(aimed.pitch), 360.0);
                const auto claims = [&](const char* word) {
                    return says.find(word) != std::string::npos;
                };
                EXPECT_EQ(across, claims("right") - claims("left")) << "it says: " << says;
                EXPECT_EQ(down, claims("down") - claims("up")) << "it says: " << says;
                // As written, through the control channel, to the board it names.
                std::string why;
                EXPECT_TRUE(answersAfter(device == 2 ? std::vector<std::string>{"--boards", "2"}
                                                     : std::vector<std::string>{},
                                         {command}, boardemu::formatRecord(aimed), "", why))
                    << why;
            }
        }
    }
    EXPECT_GE(examples, 3);
}

}  // namespace
