#pragma once
// The world tests' hand on the network: in-memory game links in place of the WebSocket, and a window on the client
// world's state. Built only into the tests' copy of the library (ov_client_world_testlib).
//
// Put the nodes under the root in this order: OvNetworkSocket "NetworkSocket", OvWorld "World", WorldDriver (any
// name). On ready the driver makes every link that the socket opens (ConnectGame, ReconnectForZoneTransfer,
// open_link) an in-memory one that it records.
//
// Links are numbered from 0 in the order they were opened; -1 names the latest.
//   open_link(url: String, token: String) -> int   opens a link now, exactly as a connect action does
//   link_count() -> int
//   link_url(link) -> String, link_token(link) -> String
//   link_open(link) -> bool                        false once the socket has dropped the link
//   refuse_links(text: String)                     while the text is not empty, opening a link throws it
//   push_connected(link)                           a status event, read at the socket's next frame
//   push_disconnected(link, kind: int, text: String)   kind: 0 LocalShutdown, 1 ServerClosed, 2 PeerHangup,
//                                                  3 ReadError, 4 WriteError, 5 ConnectFailed
//   push_frame(link, frame: PackedByteArray)       one inbound binary frame (an encoded ServerMsg, or junk)
//   push_flushes(count: int)                       flushes of a link's writer, as its task adds them to the socket's
//                                                  counter; taken at the socket's next frame
//   sent_count(link) -> int                        client messages the socket handed to the link
//   sent_message(link, index: int) -> PackedByteArray   one of them, encoded
//   clear_sent(link)
//   forget_links()                                 drops the links the socket has let go and what the others sent,
//                                                  and the account requests: for runs of many sessions. Renumbers.
//
// The account service (a recorder in place of the HTTPS client, installed on ready):
//   account_requests() -> PackedStringArray        every request the socket made, one line each, in order:
//                                                  "login <user> <password>", "register <user> <password> <email>",
//                                                  "enter_zone <id>", "change_password <old> <new>",
//                                                  "post <path> <json body>", "begin_connection_attempt",
//                                                  "start_event_stream"
//   clear_account_requests()
//   auth_event(name: String, text: String, number: int)   queues an account event for the socket's next frame, by
//                                                  its variant name: LoggedIn (text: the login reply's JSON),
//                                                  LoginFailed, LoginForbidden, ZoneTokenDenied, Error (text),
//                                                  ZoneToken (text: token, number: zone), PlayerLeftGalaxy (number),
//                                                  Registered, AlreadyRegistered, PasswordChanged,
//                                                  PasswordChangeFailed, LoginFinished
//   auth_stream_event(name: String, data: String)  an event-stream event as the service sends it (PresenceSnapshot,
//                                                  CrossZone, ...), read by the real parser; false if it is refused
//
// The client world:
//   queue_action(name: String, args: Array)        appends a NetAction by its variant name ("SendTradeBuy", ...),
//                                                  its payload fields in declared order; SendPosition takes the
//                                                  eleven fields of a Position
//   peek(key: String) -> Variant                   one value of the world's state by name; the keys are listed in
//                                                  world_driver.cpp. Add the ones your tests need there.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace ov::testlib {

struct DriverLinks;

class WorldDriver : public engine::Extension<engine::Node> {
public:
    WorldDriver();
    static void bind(engine::Class<WorldDriver>& c);
    void ready();

    std::int64_t open_link(const std::string& url, const std::string& token);
    std::int64_t link_count() const;
    std::string link_url(std::int64_t link) const;
    std::string link_token(std::int64_t link) const;
    bool link_open(std::int64_t link) const;
    void refuse_links(const std::string& text);
    void push_connected(std::int64_t link);
    void push_disconnected(std::int64_t link, std::int64_t kind, const std::string& text);
    void push_frame(std::int64_t link, const engine::PackedByteArray& frame);
    void push_flushes(std::int64_t count);
    std::int64_t sent_count(std::int64_t link) const;
    engine::PackedByteArray sent_message(std::int64_t link, std::int64_t index) const;
    void clear_sent(std::int64_t link);
    void forget_links();

    engine::PackedStringArray account_requests() const;
    void clear_account_requests();
    void auth_event(const std::string& name, const std::string& text, std::int64_t number);
    bool auth_stream_event(const std::string& name, const std::string& data);

    void queue_action(const std::string& name, const engine::Array& args);
    engine::Variant peek(const std::string& key) const;

private:
    std::shared_ptr<DriverLinks> links_;
};

}  // namespace ov::testlib
