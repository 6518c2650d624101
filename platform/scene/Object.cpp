#include "platform/scene/Object.h"

#include <vector>

namespace platform {

thread_local constinit const handles::Slot* handles::tSlots = nullptr;
thread_local constinit uint32_t handles::tSlotCount = 0;

namespace {

using handles::Slot;

// Slot 0 is never handed out, so a default Ref (index 0, generation 0) is always empty.
struct Table {
  Table() { Publish(); }
  ~Table() {
    handles::tSlots = nullptr;
    handles::tSlotCount = 0;
  }
  void Publish() const {
    handles::tSlots = slots.data();
    handles::tSlotCount = static_cast<uint32_t>(slots.size());
  }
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
    t.Publish();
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

}  // namespace platform
