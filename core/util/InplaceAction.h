#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Kestrune {

// A void() callable kept in place: the step a unit takes on arriving, set at every walk with a room's and a
// student's Refs in it. std::function puts anything larger than two pointers on the heap, which a busy map did
// hundreds of times a second. A callable too large for the buffer still works, from the heap.
class InplaceAction {
 public:
  static constexpr std::size_t kCapacity = 96;

  InplaceAction() noexcept = default;
  InplaceAction(std::nullptr_t) noexcept {}
  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceAction> && !std::is_same_v<D, std::nullptr_t> &&
             std::is_invocable_r_v<void, D&>)
  InplaceAction(F&& f) {
    // An empty std::function or a null function pointer makes an empty action, as it would a std::function.
    if constexpr (requires { static_cast<bool>(f); })
      if (!static_cast<bool>(f)) return;
    if constexpr (Fits<D>()) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInPlace<D>;
    } else {
      ::new (static_cast<void*>(buf_)) D*(new D(std::forward<F>(f)));
      ops_ = &kOnHeap<D>;
    }
  }
  InplaceAction(InplaceAction&& other) noexcept { Take(other); }
  InplaceAction& operator=(InplaceAction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InplaceAction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InplaceAction(const InplaceAction&) = delete;
  InplaceAction& operator=(const InplaceAction&) = delete;
  ~InplaceAction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  // Must not be empty.
  void operator()() { ops_->call(buf_); }

 private:
  struct Ops {
    void (*call)(void*);
    // Moves the callable from the first buffer into the second; the first is left to `destroy`.
    void (*move)(void*, void*) noexcept;
    void (*destroy)(void*) noexcept;
  };
  template <class D>
  static constexpr bool Fits() {
    return sizeof(D) <= kCapacity && alignof(D) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<D>;
  }
  template <class D>
  static constexpr Ops kInPlace{
      [](void* p) { (*static_cast<D*>(p))(); },
      [](void* from, void* to) noexcept { ::new (to) D(std::move(*static_cast<D*>(from))); },
      [](void* p) noexcept { static_cast<D*>(p)->~D(); }};
  template <class D>
  static constexpr Ops kOnHeap{
      [](void* p) { (**static_cast<D**>(p))(); },
      [](void* from, void* to) noexcept {
        ::new (to) D*(*static_cast<D**>(from));
        *static_cast<D**>(from) = nullptr;
      },
      [](void* p) noexcept { delete *static_cast<D**>(p); }};

  void Reset() noexcept {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buf_);
  }
  void Take(InplaceAction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(other.buf_, buf_);
    ops_ = other.ops_;
    other.ops_->destroy(other.buf_);
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[kCapacity];
  const Ops* ops_ = nullptr;
};

}  // namespace Kestrune
