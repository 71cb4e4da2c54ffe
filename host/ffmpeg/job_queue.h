// A queue from one thread to another: the producer waits while it holds `capacity` jobs, the
// consumer while it holds none. Each side is woken only when the other may be waiting for it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace host::video {

template <typename Job>
class JobQueue {
 public:
  explicit JobQueue(std::size_t capacity) : capacity_(capacity) {}

  void push(Job job) {
    std::unique_lock lock(lock_);
    room_.wait(lock, [&] { return jobs_.size() < capacity_; });
    jobs_.push_back(std::move(job));
    if (jobs_.size() == 1) ready_.notify_one();
  }

  Job pop() {
    std::unique_lock lock(lock_);
    ready_.wait(lock, [&] { return !jobs_.empty(); });
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (jobs_.size() + 1 == capacity_) room_.notify_one();
    return job;
  }

 private:
  const std::size_t capacity_;
  std::mutex lock_;
  std::condition_variable ready_, room_;
  std::deque<Job> jobs_;
};

}  // namespace host::video
