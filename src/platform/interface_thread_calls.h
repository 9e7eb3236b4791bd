#pragma once
// Calls made on any thread that must run on the interface thread while their caller waits for
// the result: the window link's sent messages and the message box. The toolkit only queues work
// on its thread (the `Post` given at construction); the waiting, the hand-back of each answer to
// its own caller and the release of everyone at shutdown are here, free of the toolkit, so that
// the thread sanitizer build runs them.
//
// Close(): every caller waiting now, and every later one, returns at once without an answer;
// queued work that has not started is skipped; work already running finishes and its answer is
// dropped. The state the queued work needs is shared with it, so work that runs after this
// object is gone still finds it (and skips).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kovrel::platform {

// Queues `work` to run later on the interface thread, in the order queued. Callable from any
// thread.
using PostToInterfaceThread = std::function<void(std::function<void()> work)>;

template <typename Result>
class InterfaceThreadCalls {
public:
    explicit InterfaceThreadCalls(PostToInterfaceThread post) : post_(std::move(post)) {}

    // Queues `work` and waits for its result; nothing when closed before it was answered. Never
    // from the interface thread itself, which would wait for itself: run the work directly there.
    std::optional<Result> Call(std::function<Result()> work) {
        auto answer = std::make_shared<std::optional<Result>>();
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->closed) {
                return std::nullopt;
            }
        }
        post_([shared = shared_, answer, work = std::move(work)] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->closed) {
                    return;
                }
            }
            Result result = work();
            {
                std::lock_guard lock(shared->mutex);
                *answer = std::move(result);
            }
            shared->answered.notify_all();
        });
        std::unique_lock lock(shared_->mutex);
        shared_->answered.wait(lock, [&] { return answer->has_value() || shared_->closed; });
        return shared_->closed ? std::nullopt : *answer;
    }

    void Close() {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->closed = true;
        }
        shared_->answered.notify_all();
    }

    bool Closed() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->closed;
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable answered;
        bool closed = false;
    };

    PostToInterfaceThread post_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace kovrel::platform
