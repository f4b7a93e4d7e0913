/*
 * Uniform draws in 0..32767 from one shared engine, seeded at the first call.
 */
#include "fontdb/random_draw.h"

#include <random>

namespace vm {

int32_t RandomDraw() {
    static std::minstd_rand engine{std::random_device{}()};
    static std::uniform_int_distribution<int32_t> draw(0, 32767);
    return draw(engine);
}

}  // namespace vm
