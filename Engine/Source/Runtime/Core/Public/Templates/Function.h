/*
 * Gives std::function the engine's name; calling an empty one throws std::bad_function_call.
 */
#pragma once

#include <functional>

template <typename FuncType>
using TFunction = std::function<FuncType>;
