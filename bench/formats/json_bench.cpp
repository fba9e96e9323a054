// Build time of the JSON reader's tree for a layout-like document of about 1 MB, against
// RapidJSON's own DOM parse (rapidjson::Document::Parse) of the same bytes. Prints both
// timings and their ratio (reader / RapidJSON; 1.0 means the same speed).

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/formats/Json.h"

namespace {

// A layout file as a UI editor writes it: pretty-printed, nested nodes with capitalised keys,
// small value objects, file references, colour objects and arrays of children.
class LayoutGenerator {
public:
    // The target is a threshold, not an exact size: node() stops adding children once the text has
    // reached it, then the open brackets are still closed. Only the text is reset here; the seed
    // and the node counter run on, so a second call on the same object gives a different document.
    std::string generate(size_t targetBytes) {
        _out =
            "{\n  \"ID\": \"6b1c3f0e\",\n  \"Version\": \"2.1.0.0\",\n  \"Name\": \"scene\",\n"
            "  \"Content\": {\n    \"Content\": {\n      \"Animation\": {\"Duration\": 0, "
            "\"Speed\": 1.0, \"Timelines\": []},\n      \"ObjectData\": ";
        _target = targetBytes;
        node(3, 0);
        _out += "\n    }\n  },\n  \"Type\": \"Layer\"\n}\n";
        return _out;
    }

private:
    void indent(int level) { _out.append(static_cast<size_t>(level) * 2, ' '); }

    // Pass `comma` as false for the last member of an object, since JSON allows no trailing comma.
    void line(int level, const std::string& text, bool comma = true) {
        indent(level);
        _out += text;
        if (comma) _out += ',';
        _out += '\n';
    }

    // Unsigned overflow wraps, which is the generator's modulus of 2^32. The shift drops the low
    // bits, which repeat soonest in such a generator, and leaves 0..16777215.
    uint32_t next() {
        _seed = _seed * 1664525u + 1013904223u;
        return _seed >> 8;
    }

    // A draw of 12345 with scale 2 gives 123.45 * 2 / 10, written as "24.6900". Four decimals are
    // always written, so the readers have fractions to parse.
    std::string number(int scale) {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.4f", (next() % 100000) / 100.0 * scale / 10.0);
        return buffer;
    }

    // Writes one object and, through recursion, its subtree. The caller has already indented the
    // first line, and no newline follows the closing brace, so the caller can put a comma there.
    // The id is taken before the children are written, so a parent has a lower number than its
    // descendants.
    void node(int level, int depth) {
        int id = _count++;
        static const char* kTypes[] = {"SpriteObjectData", "ButtonObjectData", "ImageViewObjectData", "PanelObjectData",
                                       "TextObjectData"};
        _out += "{\n";
        line(level + 1, "\"Name\": \"node_" + std::to_string(id) + "\"");
        // The cast comes before the minus because negating the unsigned draw would wrap to a large
        // positive number.
        line(level + 1, "\"ActionTag\": " + std::to_string(-(int)(next() % 100000000)));
        line(level + 1, "\"Tag\": " + std::to_string(id));
        line(level + 1, "\"IconVisible\": false");
        line(level + 1, "\"UserData\": \"item" + std::to_string(id % 17) + "\"");
        line(level + 1, "\"AnchorPoint\": {\"ScaleX\": 0.5, \"ScaleY\": 0.5}");
        line(level + 1, "\"Position\": {\"X\": " + number(768) + ", \"Y\": " + number(1363) + "}");
        line(level + 1, "\"Scale\": {\"ScaleX\": 1.0, \"ScaleY\": " + number(2) + "}");
        line(level + 1,
             "\"CColor\": {\"A\": 255, \"R\": " + std::to_string(next() % 256) + ", \"G\": 255, \"B\": 255}");
        line(level + 1, "\"Size\": {\"X\": " + number(200) + ", \"Y\": " + number(120) + "}");
        line(level + 1, "\"FileData\": {\"Type\": \"Normal\", \"Path\": \"game/p003_game/tool_" +
                            std::to_string(id % 40) + ".png\", \"Plist\": \"\"}");
        line(level + 1, "\"BlendFunc\": {\"Src\": 1, \"Dst\": 771}");
        line(level + 1, "\"VisibleForFrame\": true");
        // Written without a comma because a leaf ends here.
        line(level + 1, "\"ctype\": \"" + std::string(kTypes[id % 5]) + "\"", false);
        // Children while there is room: a tree a few levels deep with wide levels.
        if (depth < 4 && _out.size() < _target) {
            // The text ends with the newline of the "ctype" line. That newline is replaced by the
            // comma now needed, and a new one is added.
            _out.back() = ',';
            _out += '\n';
            indent(level + 1);
            _out += "\"Children\": [\n";
            // The root's limit is out of reach, so the size target ends its list. Nodes at depths
            // 1 to 3 get 2 to 6 children, and those at depth 4 get none.
            int children = depth == 0 ? 1000000 : 2 + static_cast<int>(next() % 5);
            // The size is tested again before each child, so a target reached in the middle of a
            // list ends the lists at every level. An array left empty this way is still valid
            // JSON.
            for (int i = 0; i < children && _out.size() < _target; ++i) {
                if (i) _out += ",\n";
                indent(level + 2);
                node(level + 2, depth + 1);
            }
            _out += '\n';
            indent(level + 1);
            _out += "]\n";
        }
        indent(level);
        _out += "}";
    }

    std::string _out;
    size_t _target = 0;
    uint32_t _seed = 12345;
    int _count = 0;
};

// Built on the first call and kept until the program ends, so both benchmarks parse the same
// bytes. The fixed seed of a fresh generator repeats the document on each run.
const std::string& document() {
    static const std::string text = LayoutGenerator().generate(1 << 20);
    return text;
}

void BM_RapidJsonDocumentParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // Declared inside the loop so that each iteration pays for building and freeing a whole
        // tree. Parse leaves the source text unchanged, unlike RapidJSON's in-situ parsing, so the
        // text can be reused.
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError()) state.SkipWithError("RapidJSON rejected the document");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_JsonDocumentCreate(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // The result goes out of scope in each iteration, so its release is timed as it is for
        // RapidJSON.
        auto doc = engine::JsonDocument::create(text);
        if (!doc) state.SkipWithError("the reader rejected the document");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// main looks up the results by these function names, so a renamed benchmark has to be renamed
// there too.
BENCHMARK(BM_RapidJsonDocumentParse)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_JsonDocumentCreate)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);

// Keeps the fastest repetition of each benchmark (the least disturbed by other load).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Repetitions also produce aggregate rows such as mean and deviation, which must not
            // compete for the minimum. A run without iterations would divide by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            // emplace stores the first time and leaves an existing one alone; the next line then
            // lowers it. Repetitions of 2.1, 1.9 and 2.0 ms leave 1.9.
            auto [it, inserted] = best.emplace(run.run_name.function_name, perIteration);
            if (!inserted && perIteration < it->second) it->second = perIteration;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An untimed parse for the size figures, which also builds the shared text before the
    // benchmarks start. A rejected document prints zeros.
    auto doc = engine::JsonDocument::create(document());
    std::printf("document: %zu bytes, %zu values, %zu arena block(s), %zu arena bytes\n", document().size(),
                doc ? doc->getItemCount() : 0, doc ? doc->getArena().getBlockCount() : 0,
                doc ? doc->getArena().getReservedBytes() : 0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto reference = reporter.best.find("BM_RapidJsonDocumentParse");
    auto ours = reporter.best.find("BM_JsonDocumentCreate");
    // A benchmark filter on the command line can leave out either entry, and then no ratio is
    // printed. The stored times are in seconds whatever unit the table shows, hence the factor
    // 1e3. 1 ms against RapidJSON's 2 ms prints 0.500.
    if (reference != reporter.best.end() && ours != reporter.best.end()) {
        std::printf(
            "\nRapidJSON Document::Parse: %.3f ms\nJsonDocument::create:      %.3f ms\n"
            "ratio (reader / RapidJSON): %.3f\n",
            reference->second * 1e3, ours->second * 1e3, ours->second / reference->second);
    }
    benchmark::Shutdown();
    return 0;
}
