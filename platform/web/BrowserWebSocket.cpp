/*
 * Carries the engine's WebSocket over the browser's. Transport::Open checks the address, creates
 * the socket and registers callbacks that hold a raw pointer to the Link; they turn browser events
 * into reports on the link's channel. The link's two flags steer everything: until open is set,
 * texts wait in a queue that OnOpen sends, and once ended is set, later events and sends are
 * dropped, so a close is reported once. Release must stop the timer and delete the socket before
 * it frees the Link.
 */
#include "platform/web/BrowserWebSocket.h"

#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <cstring>

namespace engine {

// State shared by the socket object and the browser's callbacks. It sits on the heap because the
// callbacks and the timer keep its address.
struct BrowserWebSocket::Link {
  std::shared_ptr<Channel> channel;
  EMSCRIPTEN_WEBSOCKET_T socket = 0;
  // Zero when no timeout is pending.
  long openTimer = 0;
  size_t maxMessageBytes = 0;
  bool open = false;
  // Set together with the close report. A close asked for on an open connection leaves it false
  // until OnClose arrives.
  bool ended = false;
  std::vector<std::string> queued;  // sent before the connection opened

  void SendText(const std::string& text) {
    // The browser takes a C string; a text with a NUL in it is not one message of ours.
    if (text.find('\0') != std::string::npos) return;
    emscripten_websocket_send_utf8_text(socket, text.c_str());
  }
};

namespace {

// The browser allows a page to close only with 1000 or an application's own code (3000-4999).
unsigned short AllowedCloseCode(int code) {
  // For example 4000 passes unchanged, while 1001 is sent as 1000.
  return code == 1000 || (code >= 3000 && code <= 4999) ? static_cast<unsigned short>(code) : 1000;
}

// Makes the comma-separated list that the create attributes take: "a" and "b" become "a,b".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ",";
    out += item;
  }
  return out;
}

}  // namespace

// The browser's events come on the main thread, from its event loop; they are reported through
// the engine like any other transport's, so they reach the game in the same frame order.
struct BrowserWebSocket::Handlers {
  // Reports the opening first, then sends the waiting texts in the order they were given.
  static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent* event, void* data) {
    auto* link = static_cast<Link*>(data);
    if (link->ended) return EM_TRUE;
    if (link->openTimer) emscripten_clear_timeout(link->openTimer);
    link->openTimer = 0;
    link->open = true;
    std::string protocol;
    int length = 0;
    // The length counts the terminating NUL, so 1 means that no subprotocol was chosen.
    if (emscripten_websocket_get_protocol_length(event->socket, &length) == EMSCRIPTEN_RESULT_SUCCESS &&
        length > 1) {
      std::vector<char> text(static_cast<size_t>(length));
      if (emscripten_websocket_get_protocol(event->socket, text.data(), length) == EMSCRIPTEN_RESULT_SUCCESS)
        protocol.assign(text.data());
    }
    ReportOpen(link->channel, protocol);
    for (const auto& text : link->queued) link->SendText(text);
    link->queued.clear();
    return EM_TRUE;
  }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* data) {
    auto* link = static_cast<Link*>(data);
    // Binary messages are ignored.
    if (link->ended || !event->isText) return EM_TRUE;
    // Text arrives with its terminating NUL counted.
    const size_t length = event->numBytes > 0 ? event->numBytes - 1 : 0;
    // The limit is in UTF-8 bytes, and a message of exactly that size still passes.
    if (length > link->maxMessageBytes) {
      ReportFailure(
          link->channel,
          Failure{"a message was longer than " + std::to_string(link->maxMessageBytes) + " bytes", 0, {}});
      // Set before closing, so the browser's own close event is ignored and the too-big code stays
      // the one reported.
      link->ended = true;
      ReportClosed(link->channel, WebSocket::kMessageTooBig, {});
      emscripten_websocket_close(link->socket, 1000, nullptr);
      return EM_TRUE;
    }
    ReportMessage(link->channel, std::string(reinterpret_cast<const char*>(event->data), length));
    return EM_TRUE;
  }

  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* data) {
    auto* link = static_cast<Link*>(data);
    if (link->ended) return EM_TRUE;
    // Does not end the link: the browser follows an error with a close event, and OnClose reports
    // the end.
    ReportFailure(link->channel,
                  {link->open ? "the connection was lost" : "the connection could not be opened", 0, {}});
    return EM_TRUE;
  }

  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* data) {
    auto* link = static_cast<Link*>(data);
    if (link->ended) return EM_TRUE;
    link->ended = true;
    if (link->openTimer) emscripten_clear_timeout(link->openTimer);
    link->openTimer = 0;
    ReportClosed(link->channel, event->code, event->reason);
    return EM_TRUE;
  }

  // Runs when the connection did not open in time. The timer has already fired, so its id is
  // forgotten rather than cleared. The failure is reported before the close, and ended keeps the
  // later close event silent.
  static void OnOpenTimeout(void* data) {
    auto* link = static_cast<Link*>(data);
    link->openTimer = 0;
    if (link->ended || link->open) return;
    ReportFailure(link->channel, {"the connection took too long to open", 0, {}});
    link->ended = true;
    ReportClosed(link->channel, WebSocket::kAbnormalClosure, {});
    emscripten_websocket_close(link->socket, 1000, nullptr);
  }
};

void BrowserWebSocket::Install() { WebSocket::SetTransport(std::make_shared<Transport>()); }

// Answers null when the browser has no WebSocket, the address is unusable or creation fails.
std::unique_ptr<WebSocket> BrowserWebSocket::Transport::Open(const std::string& url, const Options& options) {
  if (!emscripten_websocket_is_supported()) return nullptr;
  // The browser throws on an address it cannot use; a fragment or a space is one of those.
  if (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0) return nullptr;
  if (url.find_first_of("# \t\r\n") != std::string::npos) return nullptr;
  std::unique_ptr<BrowserWebSocket> socket(new BrowserWebSocket());
  socket->link_ = std::make_unique<Link>();
  Link* link = socket->link_.get();
  link->channel = socket->channel();
  link->maxMessageBytes = options.maxMessageBytes;
  const std::string protocols = Joined(options.subprotocols);
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  // Null asks for no subprotocol at all.
  attributes.protocols = protocols.empty() ? nullptr : protocols.c_str();
  attributes.createOnMainThread = EM_TRUE;
  const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
  // The link's handle is still 0 here, so the destructor has nothing to close or delete.
  if (handle <= 0) return nullptr;
  link->socket = handle;
  emscripten_websocket_set_onopen_callback(handle, link, &Handlers::OnOpen);
  emscripten_websocket_set_onmessage_callback(handle, link, &Handlers::OnMessage);
  emscripten_websocket_set_onerror_callback(handle, link, &Handlers::OnError);
  emscripten_websocket_set_onclose_callback(handle, link, &Handlers::OnClose);
  // Zero or a negative value means no time limit; 10 seconds become 10000 ms.
  if (options.openTimeoutSeconds > 0)
    link->openTimer =
        emscripten_set_timeout(&Handlers::OnOpenTimeout, options.openTimeoutSeconds * 1000.0, link);
  return socket;
}

BrowserWebSocket::~BrowserWebSocket() { Release(); }

// Reports nothing: an owner that destroys the socket gets no close event. A link that has already
// ended is not closed twice, but its handle is still deleted.
void BrowserWebSocket::Release() {
  if (!link_) return;
  if (link_->openTimer) emscripten_clear_timeout(link_->openTimer);
  if (link_->socket > 0) {
    if (!link_->ended) emscripten_websocket_close(link_->socket, 1000, nullptr);
    // Drops the browser's handlers, so nothing reaches the link once it is gone.
    emscripten_websocket_delete(link_->socket);
  }
  link_.reset();
}

// Before the opening a text is queued; after the end it is dropped without a report.
void BrowserWebSocket::SendNow(std::string text) {
  if (!link_ || link_->ended) return;
  if (!link_->open) {
    link_->queued.push_back(std::move(text));
    return;
  }
  link_->SendText(text);
}

void BrowserWebSocket::CloseNow(int code, std::string reason) {
  if (!link_ || link_->ended) return;
  // No close handshake is possible yet, so the end is reported here at once, and ended silences
  // the browser's event for it.
  if (!link_->open) {
    // Gives up connecting, as the desktop's does.
    link_->ended = true;
    if (link_->openTimer) emscripten_clear_timeout(link_->openTimer);
    link_->openTimer = 0;
    ReportClosed(link_->channel, WebSocket::kAbnormalClosure, {});
    emscripten_websocket_close(link_->socket, 1000, nullptr);
    return;
  }
  // A close reason is at most 123 bytes.
  if (reason.size() > 123) reason.resize(123);
  // The link is not marked as ended, so OnClose can still report the code and reason the browser
  // settles on.
  emscripten_websocket_close(link_->socket, AllowedCloseCode(code),
                             reason.empty() ? nullptr : reason.c_str());
}

}  // namespace engine
