#include "frontends/headless/runner.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "companion/companion_host.h"
#include "companion/records.h"
#include "companion/storage.h"
#include "kit/files/folders.h"
#include "companion/solver_hints.h"
#include "companion/status_json.h"
#include "frontends/common/companion_setup.h"
#include "frontends/common/own_picture_file.h"
#include "frontends/common/settings.h"
#include "kit/files/whole_file.h"
#include "frontends/headless/headless_host.h"
#include "frontends/headless/options.h"
#include "frontends/headless/script.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "kit/files/quoted.h"

namespace tessera::headless {
namespace {

constexpr int BadUsageStatus = 2;

class ScriptUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole script, from a file or from standard input ("-"), up to
// MaxScriptBytes: reading stops one byte past it.
std::string read_script_text(const std::string& path) {
    if (path.empty()) return {};
    bool from_stdin = path == "-";
    std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        throw ScriptUnreadable("cannot read the script '" + tessera::files::quoted(path) + "': " + std::strerror(errno));
    std::string text;
    std::vector<char> chunk(64 * 1024);
    size_t got;
    while (text.size() <= MaxScriptBytes &&
           (got = std::fread(chunk.data(), 1, std::min(chunk.size(), MaxScriptBytes + 1 - text.size()), file)) > 0)
        text.append(chunk.data(), got);
    bool failed = std::ferror(file) != 0;
    int error = errno;
    if (!from_stdin) std::fclose(file);
    if (failed)
        throw ScriptUnreadable("cannot read the script '" + tessera::files::quoted(path) + "': " + std::strerror(error));
    if (text.size() > MaxScriptBytes)
        throw ScriptUnreadable("the script '" + tessera::files::quoted(path) + "' is larger than " +
                               std::to_string(MaxScriptBytes >> 20) + " MiB, more than the runner reads");
    return text;
}

// The runner keeps records where --records names (a file, or none); every
// other file it keeps only in the game's folder: own pictures last for the
// run, and the solver's tables are made in memory, so that no run depends on
// what another left.
class RecordsFileStorage final : public tessera::companion::FolderStorage {
public:
    explicit RecordsFileStorage(std::string records_path)
        : FolderStorage(records_path.empty() ? std::string() : tessera::files::folder_of(records_path), "", ""),
          records_path_(std::move(records_path)) {}
    std::string path(tessera::companion::Area area, std::string_view name) const override {
        if (area == tessera::companion::Area::State && name == tessera::companion::RecordsFileName) return records_path_;
        return FolderStorage::path(area, name);
    }

private:
    std::string records_path_;
};

// The companion beside the game (--companion) and the fresh shuffle
// (--shuffle): hints are awaited, so that a run repeats exactly. The image of
// --own-picture takes the place of the picture chosen; a file that is no
// usable image is said in one line and the run goes on.
std::unique_ptr<tessera::companion::CompanionHost> beside_the_game(HeadlessHost& host, const Options& options,
                                                                   const Program& program) {
    tessera::frontends::CompanionSetup setup;
    setup.game = tessera::companion::GameHooks{program.game_view, program.seed_random, program.replace_picture};
    setup.companion = options.companion;
    if (options.shuffle_seeded) setup.shuffle_seed = options.shuffle_fresh ? tessera::frontends::clock_seed() : options.shuffle_seed;
    if (options.companion) {
        setup.options.wait_for_hints = true;
        // The tables in memory, as every run makes them: no run depends on a
        // cache another left.
        static tessera::companion::SolverBeside solver("", std::cerr);
        setup.options.solve = solver.hints();
        setup.options.measure = solver.measures();
        // By default the records are the player's, in the state folder.
        static const std::unique_ptr<tessera::companion::Storage> storage =
            options.records_given ? std::unique_ptr<tessera::companion::Storage>(
                                        std::make_unique<RecordsFileStorage>(options.records_path))
                                  : std::make_unique<tessera::companion::FolderStorage>(
                                        tessera::files::state_folder(tessera::files::process_environment), "", "");
        setup.options.storage = storage.get();
    }
    static tessera::companion::Display no_display;
    std::unique_ptr<tessera::companion::CompanionHost> beside =
        tessera::frontends::accompany(host, no_display, std::move(setup), std::cerr);
    if (options.companion)
        host.add_to_dumps([beside = beside.get()](files::JsonWriter& out) {
            tessera::companion::write_status(out, beside->status());
        });
    if (!options.own_picture_path.empty()) {
        const tessera::frontends::OwnPictureTaken taken =
            tessera::frontends::take_own_picture_file(*beside, options.own_picture_path);
        if (!taken.error.empty())
            std::cerr << "tessera-headless: --own-picture '" << tessera::files::quoted(options.own_picture_path)
                      << "': " << taken.error << std::endl;
    }
    return beside;
}

int refuse(const std::string& message) {
    std::cerr << "tessera-headless: " << message << std::endl;
    return BadUsageStatus;
}

}  // namespace

int run_headless(int argc, char** argv, void (*entry)(), void (*dump_state)(files::JsonWriter& out)) {
    Program program;
    program.entry = entry;
    program.dump_state = dump_state;
    return run_headless(argc, argv, program);
}

int run_headless(int argc, char** argv, const Program& program) {
    // A reader that goes away (a FIFO named as an output, standard output
    // piped into a program that has ended) makes that write fail, which is
    // reported like any other, instead of ending the run before its outputs.
    ::signal(SIGPIPE, SIG_IGN);

    Options options;
    Script script;
    try {
        options = parse_options(argc, argv);
        if (options.help) {
            std::cout << UsageText << std::flush;
            return 0;
        }
        if (options.companion && !program.game_view)
            throw UsageError("--companion: this program shows no game to accompany");
        if (options.shuffle_seeded && !program.seed_random)
            throw UsageError("--shuffle: this program has no random generator to seed");
        script = parse_script(read_script_text(options.script_path));
    } catch (const UsageError& error) {
        return refuse(std::string(error.what()) + " (--help lists the options)");
    } catch (const ScriptUnreadable& error) {
        return refuse(error.what());
    } catch (const ScriptError& error) {
        return refuse("script line " + std::to_string(error.line()) + ": " + error.what());
    }

    // Both live until the process ends, which happens inside the game's run.
    static Options kept_options = std::move(options);
    static std::vector<const char*> game_argv;
    game_argv.push_back(argc > 0 ? argv[0] : "tessera-headless");
    for (const std::string& argument : kept_options.game_arguments) game_argv.push_back(argument.c_str());
    static HeadlessHost host(std::move(script), kept_options, program);
    static std::unique_ptr<tessera::companion::CompanionHost> beside = beside_the_game(host, kept_options, program);

    kit::core::start(*beside, kept_options.settings, static_cast<int>(game_argv.size()), game_argv.data());
    program.entry();
    // An entry that returns ends as a program that runs off its end: exit
    // procedures, then code 0.
    kit::halt(0);
}

}  // namespace tessera::headless
