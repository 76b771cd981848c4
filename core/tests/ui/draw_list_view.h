#pragma once
// Picks the commands of one kind out of a planned picture, in painting order.
#include <vector>

#include "ui/draw_list.h"

namespace ov::test {

template <typename T>
std::vector<T> all_of(const DrawList& list) {
    std::vector<T> out;
    for (const DrawCommand& c : list)
        if (const T* t = std::get_if<T>(&c)) out.push_back(*t);
    return out;
}

}  // namespace ov::test
