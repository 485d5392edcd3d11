#pragma once

#include <optional>
#include <string>
#include <string_view>

// Between the account file's reader and its writer: the reader keeps an unknown key's value as
// the writer's JSON library prints it, and that library stays in the writer's source, which is
// compiled for size, while the reader is compiled for speed.
namespace korvato::account {

// The JSON text as compact JSON, or nothing when it is no JSON.
std::optional<std::string> compactJson(std::string_view json);

}  // namespace korvato::account
