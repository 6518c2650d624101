#include "platform/scene/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// Slot 0 is never handed out, so a default Ref (index 0, generation 0) is always empty.
struct Table {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
};

// One table per thread: each engine lives on one thread, and engines on other threads (the
// balance run plays one per core) never see each other's objects.
Table& GetTable() {
  thread_local Table table;
  return table;
}

void Acquire(Object* object, uint32_t& index, uint32_t& generation) {
  Table& t = GetTable();
  if (t.free.empty()) {
    t.slots.push_back(Slot{});
    index = static_cast<uint32_t>(t.slots.size() - 1);
  } else {
    index = t.free.back();
    t.free.pop_back();
  }
  Slot& slot = t.slots[index];
  slot.object = object;
  slot.generation += 1;
  generation = slot.generation;
}

}  // namespace

Object::Object() { Acquire(this, index_, generation_); }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  Table& t = GetTable();
  t.slots[index_].object = nullptr;
  t.free.push_back(index_);
}

Object* handles::Lookup(uint32_t index, uint32_t generation) {
  const Table& t = GetTable();
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[index];
  return slot.generation == generation ? slot.object : nullptr;
}

}  // namespace platform
