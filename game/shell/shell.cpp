#include "shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "allegro_owners.h"
#include "arcade_session.h"
#include "board_reconnection.h"
#include "board_watch.h"
#include "end_requests.h"
#include "fitted_calibration.h"
#include "game_colours.h"
#include "game_files.h"
#include "game_screen.h"
#include "game_state.h"
#include "hidden_pointer.h"
#include "image_file.h"
#include "monitors.h"
#include "next_step.h"
#include "pair_boards.h"
#include "screen_layout.h"
#include "tick_coalescing.h"
#include "usb_context.h"
#include "x_connection_guard.h"

namespace {

// Start-up failure: one line, then the caller returns 1.
int fail(const char* message) {
    std::fputs(message, stdout);
    return 1;
}

// No board to play with: the failure line, then on stderr what to do next;
// with --message-window both in a window as well (Allegro's native dialog),
// which waits until the player closes it.
// `openError` is the libusb error of the failed open, 0 when none was found.
int failWithoutBoard(int openError, const GameOptions& options) {
    const char* const failure = "Cannot find Kestova Board.";
    std::printf("%s\n", failure);
    std::fflush(stdout);
    const std::string nextStep = nextStepWithoutBoard(openError, NextStepFor::Console);
    // A board this user may not open: the board library gave the hint.
    if (openError != LIBUSB_ERROR_ACCESS) std::fprintf(stderr, "gallery: %s\n", nextStep.c_str());
    if (options.messageWindow && al_init() && al_init_native_dialog_addon()) {
        const std::string forMenu = nextStepWithoutBoard(openError, NextStepFor::Menu);
        al_show_native_message_box(nullptr, "Gallery", failure, forMenu.c_str(), nullptr,
                                   ALLEGRO_MESSAGEBOX_ERROR);
    }
    return 1;
}

// The event queue as takeTicksBehind sees it.
class QueuedTicks {
public:
    explicit QueuedTicks(ALLEGRO_EVENT_QUEUE* queue) : queue(queue) {}

    std::optional<double> nextTickTimestamp() {
        ALLEGRO_EVENT next;
        if (!al_peek_next_event(queue, &next) || next.type != ALLEGRO_EVENT_TIMER) return {};
        return next.timer.timestamp;
    }
    void dropNext() { al_drop_next_event(queue); }

private:
    ALLEGRO_EVENT_QUEUE* queue;
};

// Clear, the current scene, the disconnect notice, present.
void drawFrame(GameScreen& screen, GameState& state, const BoardWatch& boards) {
    screen.beginFrame();
    al_clear_to_color(al_map_rgb(255, 255, 255));
    state.currentScene();
    boards.drawNotice(state.smallFont.get());
    al_flip_display();
}

// One frame per event, except that ticks queued directly behind a tick are
// folded into it (see tick_coalescing.h). Returns on Escape or window close,
// after that event's own frame; or after the frame in which the scene saw
// one while it blocked, without working off the events queued before it.
void runEventLoop(ALLEGRO_EVENT_QUEUE* queue, GameScreen& screen, GameState& state,
                  BoardWatch& boards, EndRequests& endRequests, HiddenPointer& pointer) {
    QueuedTicks queuedTicks(queue);
    bool running = true;
    while (running) {
        ALLEGRO_EVENT event;
        al_wait_for_event(queue, &event);
        switch (event.type) {
            case ALLEGRO_EVENT_KEY_DOWN:
                if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) running = false;
                break;
            case ALLEGRO_EVENT_TIMER:
                state.gameClock = takeTicksBehind(queuedTicks, event.timer.timestamp);
                break;
            case ALLEGRO_EVENT_DISPLAY_CLOSE: running = false; break;
            case ALLEGRO_EVENT_DISPLAY_SWITCH_IN: pointer.focus(true); break;
            case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT: pointer.focus(false); break;
            case ALLEGRO_EVENT_DISPLAY_RESIZE: screen.acknowledgeResize(); break;
            default: break;
        }
        boards.update(al_get_time());
        drawFrame(screen, state, boards);
        if (endRequests.requested()) running = false;
    }
}

// The window's icon: the desktop's own, which lies beside the assets'
// folder both in the build tree and installed (share/icons next to
// share/gallery). Without it the window just has none.
void setWindowIcon(ALLEGRO_DISPLAY* display) {
    const BitmapOwner icon =
        loadPngImage(gameFile("../icons/hicolor/64x64/apps/" GALLERY_APP_ID ".png").c_str());
    if (icon) al_set_display_icon(display, icon.get());
}

// Timer ticks a second: the player's rate, by default 60. The monitor's
// own rate where that was asked for and Allegro can tell it; where it
// cannot, one line says so and the game runs at 60.
int frameRateFor(const FrameRate& rate, ALLEGRO_DISPLAY* display) {
    const int displayRate = rate.fromDisplay ? al_get_display_refresh_rate(display) : 0;
    if (rate.fromDisplay && displayRate <= 0)
        std::puts(
            "The monitor's refresh rate cannot be told: the game runs at 60 frames a second.");
    return framesPerSecond(rate, displayRate);
}

// A player's crosshair (0: player 1 or the one player): the game's picture
// as it always was, unless the options chose another look.
std::unique_ptr<Crosshair> crosshairFor(const GameOptions& options, std::size_t player) {
    const char* picture = player == 0 ? "crosshair_red.png" : "crosshair_blue.png";
    const CrosshairLook& look = options.crosshairs[player];
    if (look == CrosshairLook{})
        return std::make_unique<Crosshair>(picture, kCrosshairSize, kCrosshairSize);
    return std::make_unique<Crosshair>(look, picture, kPlayerColours[player]);
}

bool drawsShapes(const GameOptions& options) {
    return std::any_of(options.crosshairs.begin(), options.crosshairs.end(),
                       [](const CrosshairLook& look) { return isShape(look); });
}

// The arcade's timed modes last 60 seconds; tests shorten them with
// GALLERY_ARCADE_MATCH_SECONDS (1 to 60).
double arcadeMatchSeconds() {
    const char* text = std::getenv("GALLERY_ARCADE_MATCH_SECONDS");
    if (text == nullptr) return kArcadeMatchSeconds;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds >= 1.0 && seconds <= kArcadeMatchSeconds))
        return kArcadeMatchSeconds;
    return seconds;
}

}  // namespace

int runGame(const GameOptions& options, const UserFiles& files) {
    // The monitors are asked about before anything else: listing them needs
    // no board, and a monitor that is not there is a mistake of the command.
    if (options.listMonitors || options.monitor > 0) {
        if (!al_init()) return fail("Cannot initialize Allegro5.\n");
        if (options.listMonitors) {
            std::fputs(monitorList().c_str(), stdout);
            return 0;
        }
        std::string problem;
        if (!monitorExists(options.monitor, problem)) {
            std::fprintf(stderr, "gallery: %s\n", problem.c_str());
            return 2;
        }
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Declared in this order so that they end in reverse: Allegro's objects,
    // then the game state (fonts, sprites, aim model, board), then libusb.
    UsbContext usb;
    GameState state;
    ActiveGameState activeState(state);

    OpenFailureReport secondFailure = OpenFailureReport::Printed;
    if (!usb.findBoard(state.board)) {
        const int openError = usb.lastOpenError();
        // Two players: a board that does not open leaves the other to play.
        if (options.players != 2 || openError == 0 || !findAnotherBoard(usb, state.board))
            return failWithoutBoard(openError, options);
        secondFailure = OpenFailureReport::Silent;  // it was said
    }
    state.options = options;
    if (options.fittedAim && files.savedAims.empty())
        std::puts("The fitted aim will not be kept: neither XDG_STATE_HOME nor HOME is set");
    if (options.players == 2)
        state.pair = startPairGame(usb, state.board, options, files, secondFailure);
    if (options.fittedAim && !state.pair)
        prepareFittedAim(state.fitted, state.board->location(), files.savedAims,
                         options.recalibrate);
    state.aiming.smoothing = smoothingFor(options);

    if (!al_init()) return fail("Cannot initialize Allegro5.\n");
    if (!al_init_image_addon()) return fail("Cannot initialize image addon.\n");
    if (!al_install_keyboard()) return fail("Cannot install keyboard.\n");
    if (!al_init_font_addon()) return fail("Cannot initialize font addon.\n");
    if (!al_init_ttf_addon()) return fail("Cannot initialize ttf addon.\n");
    if ((drawsShapes(options) || options.arcade) && !al_init_primitives_addon())
        return fail("Cannot initialize primitives addon.\n");
    installXConnectionGuard();
    state.sound.open(SoundChoice{options.sound, options.soundAsked, options.soundVolume});
    if (options.arcade) state.sound.openArcadeSounds();

    GameScreen screen;
    if (!screen.open(ScreenChoice{options.window, options.monitor, options.vsync}))
        return 1;  // it said why
    ALLEGRO_DISPLAY* display = screen.display();
    setWindowIcon(display);
    EventQueueOwner queue(al_create_event_queue());
    if (!queue) return fail("Cannot create event queue.\n");
    TimerOwner timer(al_create_timer(1.0 / frameRateFor(options.frameRate, display)));
    if (!timer) return fail("Cannot create timer.\n");

    al_register_event_source(queue.get(), al_get_display_event_source(display));
    al_register_event_source(queue.get(), al_get_timer_event_source(timer.get()));
    al_register_event_source(queue.get(), al_get_keyboard_event_source());
    al_start_timer(timer.get());
    // Ends before the display; the scenes reach it only while the loop runs.
    EndRequests endRequests(display);
    state.shell.endRequests = &endRequests;

    const std::string font = gameFile("tahoma.ttf");
    state.smallFont.reset(al_load_ttf_font(font.c_str(), kSmallFontSize, 0));
    state.largeFont.reset(al_load_ttf_font(font.c_str(), kLargeFontSize, 0));
    if (!state.smallFont || !state.largeFont) {
        std::fprintf(stderr, "%s\n", whereTheFontWasLookedFor().c_str());
        return fail("Cannot load font tahoma.ttf.\n");
    }

    if (options.arcade) {
        state.arcade = std::make_unique<ArcadeSession>(files.scores, arcadeMatchSeconds());
        state.arcade->tinyFont.reset(al_load_ttf_font(font.c_str(), kTinyFontSize, 0));
        if (!state.arcade->tinyFont) return fail("Cannot load font tahoma.ttf.\n");
    }

    state.target = std::make_unique<Target>(kTargetSize, kTargetSize);
    state.crosshair = crosshairFor(options, 0);
    state.currentScene = calibrationScene;

    std::unique_ptr<BoardWatch> boards;
    if (state.pair) {
        state.pair->crosshairs[0] = crosshairFor(options, 0);
        state.pair->crosshairs[1] = crosshairFor(options, 1);
        state.currentScene = pairCalibrationScene;
        boards = std::make_unique<SeatReconnection>(usb, *state.pair);
    } else {
        boards = std::make_unique<BoardReconnection>(usb, state.board);
    }
    HiddenPointer pointer(display);
    runEventLoop(queue.get(), screen, state, *boards, endRequests, pointer);
    state.shell.endRequests = nullptr;
    return 0;
}
