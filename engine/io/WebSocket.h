#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A WebSocket client connection carrying text messages both ways (ws:// or wss://).
//
// Open returns at once; what happens later reaches the events, always on the main thread through
// MainThread::Post and in the order it happened: at most one onOpen (with the subprotocol the
// server chose), then onMessage for each text message, and finally exactly one onClosed, the last
// call of all. A connection that failed (it could not open, the server refused the upgrade, the
// link broke) has onError just before its onClosed; a refused upgrade names the server's HTTP
// status. Destroying the connection closes it and silences every event still to come;
// ResetStatics silences all connections at once.
//
// From Open until its end a connection counts as a real-time link (RealTimeLinks), so a headless
// run keeps its clock from running ahead of the server; its opening counts as background work, so
// a headless frame waits for the outcome of the handshake as it does for an HTTP answer.
class WebSocket {
 public:
  struct Options {
    // Offered in this order (Sec-WebSocket-Protocol). The server must choose one of them, or none.
    std::vector<std::string> subprotocols;
    // wss: the authorities of this PEM file are trusted besides the system's own (desktop).
    std::string caFile;
    double openTimeoutSeconds = 10;
    // A bigger message from the server closes the connection (1009).
    size_t maxMessageBytes = 1 << 20;
    // With nothing heard for this long, the connection is taken as lost; 0 waits for ever. A ping
    // goes out half-way, so a live server that has nothing to say keeps the link open.
    double idleTimeoutSeconds = 40;
  };

  struct Failure {
    std::string message;
    int httpStatus = 0;  // when the server refused the upgrade: its answer (0 when there was none)
    std::string body;    // and the body it sent with it
  };

  struct Events {
    std::function<void(const std::string& protocol)> onOpen;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(const Failure& failure)> onError;
    // 1006 when the link ended without a closing handshake.
    std::function<void(int code, const std::string& reason)> onClosed;
  };

  enum class State { Connecting, Open, Closing, Closed };

  static constexpr int kNormalClosure = 1000;
  static constexpr int kAbnormalClosure = 1006;
  static constexpr int kMessageTooBig = 1009;

  // Starts connecting. An address that is not ws:// or wss://, or a platform without WebSockets,
  // answers through onError and onClosed like any failed connection.
  static std::unique_ptr<WebSocket> Open(const std::string& url, Options options, Events events);
  // Whether this platform has WebSockets at all.
  static bool Supported();

  virtual ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Queues one text message. Messages sent before the connection opened go right after it opens;
  // once it is closing they are dropped.
  void Send(std::string text);
  // Starts the closing handshake after the messages already queued; onClosed follows. Before the
  // connection opened, it gives up connecting (onClosed with 1006).
  void Close(int code = kNormalClosure, std::string reason = {});
  // As far as the events delivered so far tell.
  State state() const { return state_; }

  // How a platform connects: the browser installs its own. nullptr returns to the default
  // (Boost.Beast on the desktop; none in the browser).
  class Transport {
   public:
    virtual ~Transport() = default;
    virtual std::unique_ptr<WebSocket> Open(const std::string& url, const Options& options) = 0;
    // Ends every connection this transport still runs; their events are already silenced.
    virtual void Shutdown() {}
  };
  static void SetTransport(std::shared_ptr<Transport> transport);

  // Silences every connection's events (also those already posted), stops the transport's
  // connections and restores the default transport.
  static void ResetStatics();

  // What a transport's connection reports, from any thread; each is posted to the main thread.
  struct Channel;

 protected:
  WebSocket();
  std::shared_ptr<Channel> channel() const { return channel_; }

  // The transport's side, called on the main thread by Send and Close.
  virtual void SendNow(std::string text) = 0;
  virtual void CloseNow(int code, std::string reason) = 0;

  // Report what happened, from any thread. Each is delivered once and in order; anything reported
  // after the end (Closed) is dropped.
  static void ReportOpen(const std::shared_ptr<Channel>& channel, std::string protocol);
  static void ReportMessage(const std::shared_ptr<Channel>& channel, std::string text);
  static void ReportFailure(const std::shared_ptr<Channel>& channel, Failure failure);
  static void ReportClosed(const std::shared_ptr<Channel>& channel, int code, std::string reason);

 private:
  friend struct Channel;
  void Start(Events events);
  std::shared_ptr<Channel> channel_;
  State state_ = State::Connecting;
};

}  // namespace engine
