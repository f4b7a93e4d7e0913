// The instruction emitter and its push blocks.
#include "hinting/truetype/tt_emitter.h"

#include <algorithm>

namespace vm {

namespace {
// Collects one program's bytes while small arguments wait in a queue that Flush turns into NPUSHB
// blocks at the front. The order of queueing therefore decides which instruction finds which
// value. NPUSHB reads its count from one byte, which limits a block to 255 values.
constexpr size_t kMaxPushBlock = 255;
}

void TTEmitter::EmitWord(int32_t value) {
    const auto word = static_cast<uint16_t>(value);
    program_.push_back(static_cast<uint8_t>(word >> 8));
    program_.push_back(static_cast<uint8_t>(word & 0xFF));
}

void TTEmitter::Push(int32_t value) {
    if (FitsByte(value)) {
        queue_.push_back(static_cast<uint8_t>(value));
        return;
    }
    program_.push_back(kPUSHW_1);
    EmitWord(value);
    ++wordPushes_;
}

void TTEmitter::EmitOp2(uint8_t opcode, int32_t a, int32_t b) {
    if (FitsByte(a) && FitsByte(b)) {
        queue_.push_back(static_cast<uint8_t>(b));
        queue_.push_back(static_cast<uint8_t>(a));
    } else {
        // Both go as words even when b fits a byte: with a = 300 pushed in place, a queued b = 5
        // would lie beneath it and the operands would change places.
        program_.push_back(kPUSHW_1 + 1);
        EmitWord(a);
        EmitWord(b);
        wordPushes_ += 2;
    }
    program_.push_back(opcode);
}

void TTEmitter::Flush() {
    if (queue_.empty()) return;
    std::vector<uint8_t> head;
    head.reserve(queue_.size() + 2 * (queue_.size() / kMaxPushBlock + 1));
    // The last queued value is pushed first, so that the first queued ends on top.
    std::vector<uint8_t> reversed(queue_.rbegin(), queue_.rend());
    // 300 values give blocks of 255 and 45, with the first queued value as the very last byte. The
    // queue is not emptied, so Flush is to run once per program.
    for (size_t at = 0; at < reversed.size(); at += kMaxPushBlock) {
        const size_t n = std::min(kMaxPushBlock, reversed.size() - at);
        head.push_back(kNPUSHB);
        head.push_back(static_cast<uint8_t>(n));
        head.insert(head.end(), reversed.begin() + static_cast<std::ptrdiff_t>(at),
                    reversed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    program_.insert(program_.begin(), head.begin(), head.end());
}

void TTEmitter::DropLast(uint8_t byte) {
    // The caller must know that the last byte is an opcode whose argument was queued last.
    if (!program_.empty() && program_.back() == byte && !queue_.empty()) {
        program_.pop_back();
        queue_.pop_back();
    }
}

void TTEmitter::InsertQueued(size_t position, uint8_t value) {
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(std::min(position, queue_.size())),
                  value);
}

}  // namespace vm
