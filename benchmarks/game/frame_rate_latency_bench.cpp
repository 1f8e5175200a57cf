// Board-to-framebuffer latency and CPU per second of play of `gallery` at
// --fps 144 beside the default 60 frames a second, in one run:
//  - latency: the emulated board's record jumps to another point of the
//    screen, and the benchmark watches Xvfb's framebuffer (-fbdir, a memory
//    mapping it reads directly) until the crosshair's red shows there; the
//    median over many jumps, each at a random moment of the frame (goal: the
//    median at 144 at most 0.6 times the one at 60);
//  - CPU per second of play, from /proc (goal: at 144 at most 2.4 times 60,
//    the growth of the polls).
// Prints figures; asserts nothing about them.
//
// Usage: frame_rate_latency_bench [--quick] [--jumps N]   (default 200; --quick: 20)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>

#include "bench_figures.h"
#include "game_run.h"
#include "player.h"
#include "support/temporary_directory.h"

namespace {

// Xvfb's screen 0 as it keeps it in -fbdir: an XWD file whose pixels the
// server draws into. Read-only mapping of the whole file.
class Framebuffer {
public:
    explicit Framebuffer(const std::string& file) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) return;
        struct stat about {};
        if (::fstat(fd, &about) == 0 && about.st_size > 100) {
            size_ = static_cast<std::size_t>(about.st_size);
            void* at = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) data_ = static_cast<const std::uint8_t*>(at);
        }
        ::close(fd);
        if (data_ == nullptr) return;
        // XWD header: big-endian 32-bit fields.
        const auto field = [this](int index) {
            const std::uint8_t* p = data_ + 4 * index;
            return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                   (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
        };
        const std::uint32_t headerSize = field(0);
        bitsPerPixel_ = static_cast<int>(field(11));
        bytesPerLine_ = field(12);
        const std::uint32_t colours = field(19);
        pixels_ = data_ + headerSize + 12u * colours;  // 12 bytes per XWDColor
    }
    ~Framebuffer() {
        if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool usable() const { return data_ != nullptr && bitsPerPixel_ == 32; }

    // Whether the crosshair's red stands in the 9 x 9 square around (x, y).
    bool redAround(int x, int y) const {
        for (int row = y - 4; row <= y + 4; ++row) {
            for (int column = x - 4; column <= x + 4; ++column) {
                // Little-endian 32-bit pixels: blue, green, red, unused.
                const std::uint8_t* p = pixels_ + row * bytesPerLine_ + 4 * column;
                if (p[2] >= 150 && p[1] <= 80 && p[0] <= 80) return true;
            }
        }
        return false;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    const std::uint8_t* pixels_ = nullptr;
    int bitsPerPixel_ = 0;
    std::uint32_t bytesPerLine_ = 0;
};

struct Figures {
    double medianMs = 0.0;
    double p90Ms = 0.0;
    std::size_t jumps = 0;
    double cpuPerSecond = 0.0;
};

std::optional<Figures> measure(const char* fps, int jumps) {
    support::TemporaryDirectory folder;
    GameRunOptions options;
    options.arguments = {"--fps", fps};
    options.serverArguments = {"-fbdir", folder.path().string()};
    GameRun run(options);
    if (!run.started()) {
        std::printf("cannot start gallery: %s\n", run.problem().c_str());
        return std::nullopt;
    }
    if (!calibrateAndStart(run)) {
        std::printf("the match did not begin at --fps %s\n", fps);
        return std::nullopt;
    }
    Framebuffer screen((folder.path() / "Xvfb_screen0").string());
    if (!screen.usable()) {
        std::printf("cannot read Xvfb's framebuffer\n");
        return std::nullopt;
    }
    // Two points well apart, clear of the time label.
    const ScreenPoint points[] = {{320, 500}, {960, 250}};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(20, 40);  // ms: a random moment of the frame
    std::vector<double> latencies;
    const auto cpuStart = cpuSecondsOf(run.gamePid());
    const auto wallStart = std::chrono::steady_clock::now();
    for (int jump = 0; jump < jumps; ++jump) {
        const ScreenPoint& to = points[jump % 2];
        const boardemu::RecordFields fields = boardAt(anglesFor(kCentreReading, to), true, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const auto moved = std::chrono::steady_clock::now();
        run.bus().setRecord(run.board(), fields);
        const auto deadline = moved + 1s;
        bool seen = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen.redAround(static_cast<int>(to.x), static_cast<int>(to.y))) {
                seen = true;
                break;
            }
        }
        if (seen) latencies.push_back(secondsBetween(moved, std::chrono::steady_clock::now()));
    }
    const auto cpuEnd = cpuSecondsOf(run.gamePid());
    const double wall = secondsBetween(wallStart, std::chrono::steady_clock::now());
    run.pressEscape();
    run.waitForExit(5s);
    if (latencies.empty() || !cpuStart || !cpuEnd) return std::nullopt;
    std::sort(latencies.begin(), latencies.end());
    Figures figures;
    figures.jumps = latencies.size();
    figures.medianMs = latencies[latencies.size() / 2] * 1e3;
    figures.p90Ms = latencies[latencies.size() * 9 / 10] * 1e3;
    figures.cpuPerSecond = (*cpuEnd - *cpuStart) / wall;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int jumps = hasFlag(argc, argv, "--quick") ? 20 : 200;
    if (const std::optional<std::string> given = optionValue(argc, argv, "--jumps"))
        jumps = std::max(2, std::atoi(given->c_str()));

    const std::optional<Figures> at60 = measure("60", jumps);
    const std::optional<Figures> at144 = measure("144", jumps);
    if (!at60 || !at144) {
        std::printf("not measured\n");
        return 1;
    }
    for (const auto& [name, figures] : {std::pair{"60", *at60}, std::pair{"144", *at144}}) {
        std::printf(
            "--fps %-3s board to framebuffer: median %.1f ms, 90th percentile %.1f ms over %zu "
            "jumps; CPU %.1f ms per second of play\n",
            name, figures.medianMs, figures.p90Ms, figures.jumps, figures.cpuPerSecond * 1e3);
    }
    const double latencyRatio = at144->medianMs / at60->medianMs;
    const double cpuRatio = at144->cpuPerSecond / at60->cpuPerSecond;
    std::printf("median latency at 144 / at 60: %.2f (goal: at most 0.60, %s)\n", latencyRatio,
                latencyRatio <= 0.6 ? "met" : "MISSED");
    std::printf("CPU per second at 144 / at 60: %.2f (goal: at most 2.40, %s)\n", cpuRatio,
                cpuRatio <= 2.4 ? "met" : "MISSED");
    return 0;
}
