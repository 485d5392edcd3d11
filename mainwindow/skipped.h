#pragma once

#include <utility>

namespace korvato {

// The failure style of the load, the toolbar and the link and print commands: a step that
// fails is dropped without a word and the next step runs.
template <typename Step>
void skipped(Step &&step) noexcept {
    try {
        std::forward<Step>(step)();
    } catch (...) {
    }
}

}  // namespace korvato
