// Base of everything a Ref<T> can point at: scene objects and components.
//
// Each Object holds a slot in a process-wide handle table (index plus generation). A Ref keeps
// only the index and generation, so once the object is freed the Ref reads as empty instead of
// pointing at freed memory.
#pragma once

#include <cstdint>

namespace platform {

class Object {
 public:
  Object();
  // A copy is a new object with an identity of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t HandleIndex() const { return index_; }
  uint32_t HandleGeneration() const { return generation_; }

  // True once destruction has been asked for; the object is freed at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  friend class Scene;
  bool destroyed_ = false;

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// The handle table behind Ref<T>: this thread's slots, read in place (every Ref's look-up).
namespace handles {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};
// Set by the table whenever it grows; constant-initialized, so reading them costs no call.
extern thread_local constinit const Slot* tSlots;
extern thread_local constinit uint32_t tSlotCount;

// Slot 0 is never handed out and stays empty, so a default Ref (index 0) reads as empty.
inline Object* Lookup(uint32_t index, uint32_t generation) {
  if (index >= tSlotCount) return nullptr;
  const Slot& slot = tSlots[index];
  return slot.generation == generation ? slot.object : nullptr;
}
}  // namespace handles

}  // namespace platform
