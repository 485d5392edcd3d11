// The loader of the account-reading library. Plain POSIX, no Qt: the command line reads account
// files before any application object exists.
#include "platform/accountreading.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/account/accountfile.h"
#include "platform/accountreadingmodule.h"

namespace platform {

namespace {

using korvato::account::Account;

struct LoaderState {
    std::mutex mutex;
    std::string libraryPath;  // given, or empty to look beside the program
    bool tried = false;
    std::optional<Account> (*read)(std::string_view, std::size_t) = nullptr;
    std::string problem;
};

LoaderState &loader() {
    static LoaderState state;
    return state;
}

// The program's own folder, from the link the kernel keeps to its file.
std::string programDir() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    const std::string file(path.data(), static_cast<std::size_t>(length));
    return file.substr(0, file.rfind('/'));
}

// Where the library may be, in the order tried.
std::vector<std::string> candidates(const LoaderState &state) {
    if (!state.libraryPath.empty()) return {state.libraryPath};
    const std::string dir = programDir();
    if (dir.empty()) return {};
    return {dir + '/' + kAccountReadingLibraryFileName,
            dir + "/" KORVATO_PRINTING_DIR "/" + kAccountReadingLibraryFileName};
}

void load(LoaderState &state) {
    state.tried = true;
    const std::vector<std::string> paths = candidates(state);
    for (const std::string &path : paths) {
        if (access(path.c_str(), F_OK) != 0) continue;
        // Every symbol bound now; the library's own stay its own. A library refused below stays
        // loaded, as its initialisers have run.
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The loader's reason names the file.
            const char *reason = dlerror();
            state.problem = reason ? reason : path + ": nelze načíst";
            return;
        }
        const auto *entry =
            static_cast<const AccountReadingEntry *>(dlsym(handle, kAccountReadingEntrySymbol));
        if (!entry || !entry->interfaceId || !entry->read ||
            std::strcmp(entry->interfaceId, KORVATO_ACCOUNTREADING_INTERFACE) != 0) {
            state.problem = path + ": není knihovna čtení účtů tohoto sestavení programu Korvato";
            return;
        }
        state.read = entry->read;
        state.problem.clear();
        return;
    }
    state.problem = std::string(kAccountReadingLibraryFileName) + " nebyla nalezena";
}

// The quick reading as readAccountFile calls it: the library loaded on the first call.
std::optional<Account> readThroughLibrary(std::string_view bytes, std::size_t roomAfter) {
    LoaderState &state = loader();
    std::optional<Account> (*read)(std::string_view, std::size_t) = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        if (!state.tried) load(state);
        read = state.read;
    }
    if (!read) return std::nullopt;
    return read(bytes, roomAfter);
}

}  // namespace

void useQuickAccountFileReading(const std::string &libraryPath) {
    LoaderState &state = loader();
    {
        const std::lock_guard lock(state.mutex);
        state.libraryPath = libraryPath;
        state.tried = false;
        state.read = nullptr;
        state.problem.clear();
    }
    korvato::account::setQuickAccountFileReading(&readThroughLibrary);
}

bool quickAccountFileReadingLoaded() {
    LoaderState &state = loader();
    const std::lock_guard lock(state.mutex);
    return state.read != nullptr;
}

std::string quickAccountFileReadingProblem() {
    LoaderState &state = loader();
    const std::lock_guard lock(state.mutex);
    return state.problem;
}

}  // namespace platform
