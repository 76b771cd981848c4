#pragma once
// Host name lookups for the network tasks.
//
// The system's lookup blocks for as long as the name service takes, and that may be for ever. Asio's resolver runs
// it on a thread that the runtime's shutdown joins, so one lookup that hangs would hold up the library's unload, and
// every lookup queued behind it. Here each lookup runs on a thread of its own that no one waits for: a cancelled
// wait, or a runtime that shuts down, lets go of it, and the thread ends whenever its lookup returns, touching only
// its own record. A thread still in its lookup when the runtime shuts down keeps the library loaded for good, so
// that the code it returns into is still there after the engine unloads the library.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <string>
#include <utility>

namespace ov::net {

using ResolveResults = boost::asio::ip::tcp::resolver::results_type;
using ResolveHandler = boost::asio::any_completion_handler<void(boost::system::error_code, ResolveResults)>;

namespace detail {
struct LookupJob;
}  // namespace detail

// One connection's lookups, one at a time, as asio's resolver gives them: the same flags and the same results.
class NameLookup {
public:
    explicit NameLookup(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;
    ~NameLookup() { cancel(); }

    // The addresses of `host` for `port`, or the lookup's error; `operation_aborted` once cancelled.
    template <class Token>
    auto async_resolve(std::string host, std::string port, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, ResolveResults)>(
            [this](auto handler, std::string h, std::string p) {
                start(ResolveHandler(std::move(handler)), std::move(h), std::move(p));
            },
            token, std::move(host), std::move(port));
    }

    // Completes the wait for the current lookup with `operation_aborted` at once; its thread runs on alone.
    void cancel();

private:
    void start(ResolveHandler handler, std::string host, std::string port);

    boost::asio::any_io_executor executor_;
    std::shared_ptr<detail::LookupJob> job_;
};

// For the shutdown of the runtime whose context is `context`, once its workers have stopped and before the context
// goes: destroys every wait for a lookup on it (their tasks go with the runtime), joins the lookup threads that have
// finished, and leaves the rest to end by themselves, keeping the library loaded for them.
void release_lookups(boost::asio::execution_context& context);

}  // namespace ov::net
