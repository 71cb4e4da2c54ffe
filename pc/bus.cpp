// The port bus's observer: nothing on the bus's path but a null test until one is installed.
#include "pc/bus.h"

#include "pc/machine.h"

namespace pc {

namespace detail {

PortObserver* g_port_observer = nullptr;

void observe(bool in, std::uint8_t width, std::uint16_t port, std::uint16_t value) {
  g_port_observer->on_access({now_ns(), in, width, port, value});
}

void port_attention(bool in, std::uint8_t width, std::uint16_t port, std::uint16_t value) {
  service_pending();
  if (g_port_observer) observe(in, width, port, value);
}

}  // namespace detail

PortObserver* set_port_observer(PortObserver* observer) {
  PortObserver* previous = detail::g_port_observer;
  detail::g_port_observer = observer;
  // Up so that the next access looks; service_pending leaves it up while there is an observer.
  if (observer) detail::g_pending.store(true, std::memory_order_relaxed);
  return previous;
}

}  // namespace pc
