#pragma once

#include <cstddef>
#include <functional>

// Called by a reader after each buffer it read, with the bytes the buffer held; false asks it to stop there.
using ReadProgress = std::function<bool(std::size_t bytes)>;
