/*
 * Renders a finished run twice, as aligned text and as a JSON document, from the same measured
 * figures and the list of judged ones. Both renderers walk that list, so its order sets the order
 * of the text lines. The JSON renderer also looks up the raw measurements of an entry by its key,
 * which ties the key strings here to those given out by judgeFigures. Nothing is measured or
 * judged here except the overall verdict, which each renderer derives from the list.
 */
#include "summary.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json axesJson(const std::optional<AxisFigures>& axes) {
    if (!axes) return nullptr;
    // Each inner pair starts with a string, so nlohmann::json builds an object from the braces and
    // not an array of arrays.
    return {{"yaw", axes->yaw}, {"pitch", axes->pitch}, {"roll", axes->roll}};
}

// An absent value becomes JSON null, so the key is still there for a reader to find.
nlohmann::json optionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json flagJson(const FlagFigures& flag) {
    return {{"presses", flag.presses},
            {"shortest_press_ms", optionalJson(flag.shortestPressMs)},
            {"shortest_gap_ms", optionalJson(flag.shortestGapMs)}};
}

// The measured values of each judged figure, by key.
nlohmann::json valuesOf(const Figures& f, const std::string& key) {
    if (key == "answers_per_second") return {{"value", f.answersPerSecond}, {"answers", f.answers}};
    if (key == "latency")
        return {{"median_ms", f.latency.median},
                {"p95_ms", f.latency.p95},
                {"p99_ms", f.latency.p99},
                {"max_ms", f.latency.max},
                {"answered", f.latency.count}};
    if (key == "short_answers") return {{"count", f.shortAnswers}};
    if (key == "timeouts") return {{"count", f.timeOuts}};
    if (key == "stalls") return {{"count", f.stalls}};
    if (key == "rejected_records") return {{"count", f.rejected}};
    if (key == "noise") return {{"rms_deg", axesJson(f.noise)}, {"still_seconds", f.stillSeconds}};
    if (key == "drift") return {{"deg_per_min", axesJson(f.drift)}};
    if (key == "fire") return flagJson(f.fire);
    if (key == "shot_enabled") return flagJson(f.shot);
    // An unknown key still yields an object, so jsonSummary can add the verdict and thresholds to
    // it. A figure added to judgeFigures needs a branch above, or its raw values are left out.
    return nlohmann::json::object();
}

}  // namespace

const char* runEndName(RunEnd end) {
    switch (end) {
        case RunEnd::TimeUp: return "time up";
        case RunEnd::Interrupted: return "interrupted";
        case RunEnd::Unplugged: return "unplugged";
        case RunEnd::NotStarted: return "not started";
    }
    return "time up";
}

std::string summaryText(const Figures& f, const std::vector<JudgedFigure>& judged, RunEnd end) {
    std::string text;
    auto add = [&text](const char* format, auto... values) {
        // snprintf cuts a longer piece at 511 characters instead of overrunning the buffer.
        char line[512];
        std::snprintf(line, sizeof line, format, values...);
        text += line;
    };
    add("boardcheck summary: %.1f s (%s), %zu requests, %.1f s at rest\n", f.seconds,
        runEndName(end), f.requests, f.stillSeconds);
    for (const JudgedFigure& figure : judged) {
        add("  %-19s %-6s %s", figure.label, verdictName(figure.verdict), figure.value.c_str());
        if (!figure.note.empty()) add(" (%s)", figure.note.c_str());
        add("   [%s]\n", figure.threshold.text(figure.unit).c_str());
    }
    std::vector<std::string> bad;
    std::vector<std::string> check;
    for (const JudgedFigure& figure : judged) {
        if (figure.verdict == Verdict::Bad) bad.push_back(figure.label);
        if (figure.verdict == Verdict::Check) check.push_back(figure.label);
    }
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    // Bad outranks check, as in overallVerdict. With one bad and two check figures this line names
    // just the bad one; the other two still show their verdicts in the lines above.
    if (!bad.empty()) text += "verdict: bad (" + joined(bad) + ")\n";
    else if (!check.empty()) text += "verdict: check (" + joined(check) + ")\n";
    else text += "verdict: all good\n";
    return text;
}

std::string jsonSummary(const Figures& f, const std::vector<JudgedFigure>& judged, RunEnd end) {
    nlohmann::json document;
    document["seconds"] = f.seconds;
    document["ended"] = runEndName(end);
    document["requests"] = f.requests;
    document["still_seconds"] = f.stillSeconds;
    document["verdict"] = verdictName(overallVerdict(judged));
    // A nlohmann::json object sorts its keys by default, so the figures come out alphabetically
    // and not in the order of the text summary.
    nlohmann::json figures = nlohmann::json::object();
    for (const JudgedFigure& figure : judged) {
        nlohmann::json entry = valuesOf(f, figure.key);
        entry["verdict"] = verdictName(figure.verdict);
        // The number the thresholds were applied to, which can differ from the raw values beside
        // it: a time-out entry has a count there and a percentage here.
        entry["judged"] = figure.judgedValue;
        entry["thresholds"] = {{"good", figure.threshold.good},
                               {"bad", figure.threshold.bad},
                               {"higher_is_better", figure.threshold.higherIsBetter},
                               {"unit", figure.unit}};
        if (!figure.note.empty()) entry["note"] = figure.note;
        figures[figure.key] = entry;
    }
    document["figures"] = figures;
    return document.dump(2) + "\n";
}
