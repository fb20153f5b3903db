// See HttpStandin.cpp for why the library's TLS flag is set here.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "standin/ServerTls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace standin::tls {

namespace {

struct Identity {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
};

std::string identityKey(const std::string& certPem, const std::string& keyPem) { return certPem + '\0' + keyPem; }

// Certificates and keys by their PEM texts, kept for the process: a fixture that starts and stops
// its stand-ins for every test parses its files once. Process-wide by nature (a cache of immutable
// file contents), never destroyed: a map destroyed at exit would leave its certificates and keys
// unreachable, which the leak checker reports.
std::mutex identitiesMutex;
std::map<std::string, Identity>& identities() {
  static auto& map = *new std::map<std::string, Identity>;
  return map;
}

std::string fileText(const platform::Path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Identity identityOf(const std::string& certPem, const std::string& keyPem) {
  const std::string key = identityKey(certPem, keyPem);
  std::lock_guard<std::mutex> lock(identitiesMutex);
  if (auto it = identities().find(key); it != identities().end()) return it->second;
  Identity parsed;
  if (BIO* bio = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()))) {
    parsed.cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  }
  if (BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()))) {
    parsed.key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
  }
  if (!parsed.cert || !parsed.key) {
    X509_free(parsed.cert);
    EVP_PKEY_free(parsed.key);
    return {};
  }
  identities().emplace(key, parsed);
  return parsed;
}

// The contexts servers use now, by their files' contents and settings. Weak: a context lives as
// long as a server serves with it.
std::mutex contextsMutex;
std::map<std::string, std::weak_ptr<SSL_CTX>>& contexts() {
  static auto& map = *new std::map<std::string, std::weak_ptr<SSL_CTX>>;
  return map;
}

platform::Result<Context> newContext(const Identity& identity, const ServerSettings& settings) {
  Context context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  const char* cannotUse = "the HTTPS stand-in cannot use its certificate or key";
  if (!context) return platform::Status::error(cannotUse);
  SSL_CTX* ctx = context.get();
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
  SSL_CTX_set_min_proto_version(ctx, TLS1_1_VERSION);
  // Before the certificate is taken: a weak certificate a client must refuse needs a low level.
  if (settings.securityLevel >= 0) SSL_CTX_set_security_level(ctx, settings.securityLevel);
  if (SSL_CTX_use_certificate(ctx, identity.cert) != 1 || SSL_CTX_use_PrivateKey(ctx, identity.key) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    return platform::Status::error(cannotUse);
  }
  if (!settings.onlyTls12Suites.empty() &&
      (SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION) != 1 ||
       SSL_CTX_set_cipher_list(ctx, settings.onlyTls12Suites.c_str()) != 1)) {
    return platform::Status::error("the HTTPS stand-in cannot offer the suites asked for");
  }
  return context;
}

// Waits until sock is ready for events, at most timeout. False on time-out or error.
bool waitFor(int sock, short events, std::chrono::microseconds timeout) {
  pollfd p{sock, events, 0};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout + std::chrono::microseconds(999));
  int n;
  do {
    n = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms.count(), INT_MAX)));
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

std::chrono::microseconds span(time_t sec, time_t usec) {
  return std::chrono::seconds(sec) + std::chrono::microseconds(usec);
}

bool setBlocking(int sock, bool blocking) {
  const int flags = ::fcntl(sock, F_GETFL);
  return flags >= 0 && ::fcntl(sock, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof(addr);
  if ((peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
            : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len)) != 0) {
    return;
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
    port = ntohs(in->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof(text));
    port = ntohs(in6->sin6_port);
  }
  ip = text;
}

// One accepted connection (after its handshake when it speaks TLS), read and written as the
// library's own streams do: a blocking socket, each read and write waiting at most its time-out,
// a TLS record that carries no data (a ticket, a key update) read past instead of blocking on it.
class ConnectionStream : public httplib::Stream {
 public:
  // ssl: nothing for a plain connection.
  ConnectionStream(int sock, SSL* ssl, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
      : sock_(sock), ssl_(ssl), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {
    if (ssl) SSL_clear_mode(ssl, SSL_MODE_AUTO_RETRY);
  }

  bool is_readable() const override { return waitFor(sock_, POLLIN, readTimeout_); }

  // Writable and not closed by the peer (a closed socket reads as end of file at once).
  bool is_writable() const override {
    if (!waitFor(sock_, POLLOUT, writeTimeout_)) return false;
    if (!waitFor(sock_, POLLIN, std::chrono::microseconds(0))) return true;
    char byte;
    return ::recv(sock_, &byte, 1, MSG_PEEK) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (!ssl_) {
      if (!is_readable()) return -1;
      ssize_t got;
      do {
        got = ::recv(sock_, ptr, size, 0);
      } while (got < 0 && errno == EINTR);
      return got;
    }
    const int n = static_cast<int>(std::min<size_t>(size, INT_MAX));
    for (int tries = 0; tries < 1000; ++tries) {
      if (SSL_pending(ssl_) <= 0 && !is_readable()) return -1;
      const int got = SSL_read(ssl_, ptr, n);
      if (got >= 0 || SSL_get_error(ssl_, got) != SSL_ERROR_WANT_READ) return got;
    }
    return -1;
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!ssl_) {
      if (!is_writable()) return -1;
      ssize_t put;
      do {
        put = ::send(sock_, ptr, size, MSG_NOSIGNAL);
      } while (put < 0 && errno == EINTR);
      return put;
    }
    const int n = static_cast<int>(std::min<size_t>(size, INT_MAX));
    for (int tries = 0; tries < 1000; ++tries) {
      if (!is_writable()) return -1;
      const int put = SSL_write(ssl_, ptr, n);
      if (put >= 0 || SSL_get_error(ssl_, put) != SSL_ERROR_WANT_WRITE) return put;
    }
    return -1;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  SSL* ssl_;
  std::chrono::microseconds readTimeout_;
  std::chrono::microseconds writeTimeout_;
};

// The stand-ins' server, plain or over TLS. The library's HTTPS server makes a context of its own;
// this one serves with the one it is given. Its connections are kept open between requests (as a
// phone's HTTP stack expects of a server), each wait for a connection's next request, its first
// included, being the keeper's to decide.
class KeptAliveServer : public httplib::Server {
 public:
  KeptAliveServer(Context context, ConnectionKeeper& keeper) : context_(std::move(context)), keeper_(keeper) {}

 private:
  // The handshake on a non-blocking socket, waiting at most the read time-out for each step.
  SSL* accept(int sock) {
    SSL* ssl = SSL_new(context_.get());
    if (!ssl) return nullptr;
    bool ok = setBlocking(sock, false) && SSL_set_fd(ssl, sock) == 1;
    for (int r; ok && (r = SSL_accept(ssl)) != 1;) {
      const int error = SSL_get_error(ssl, r);
      ok = (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) &&
           waitFor(sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, span(read_timeout_sec_, read_timeout_usec_));
    }
    ok = setBlocking(sock, true) && ok;
    if (!ok) {
      SSL_free(ssl);
      ERR_clear_error();
      return nullptr;
    }
    return ssl;
  }

  bool process_and_close_socket(socket_t sock) override {
    // A reply goes out in several writes (its head, then its body): on a connection kept open,
    // each small write after the first would wait for the client's delayed acknowledgement.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    bool ok = false;
    SSL* ssl = context_ ? accept(sock) : nullptr;
    if (!context_ || ssl) {
      for (bool first = true; svr_sock_ != INVALID_SOCKET && keeper_.awaitNext(sock, ssl && SSL_pending(ssl) > 0, first);
           first = false) {
        ConnectionStream stream(sock, ssl, span(read_timeout_sec_, read_timeout_usec_),
                                span(write_timeout_sec_, write_timeout_usec_));
        bool closed = false;
        ok = process_request(stream, false, closed, [ssl](httplib::Request& req) { req.ssl = ssl; });
        if (!ok || closed) break;
      }
    }
    if (ssl) {
      // A clean close after a request served; a connection that broke is only dropped.
      if (ok) SSL_shutdown(ssl);
      SSL_free(ssl);
      ERR_clear_error();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  Context context_;
  ConnectionKeeper& keeper_;
};

}  // namespace

void rememberIdentity(const std::string& certPem, const std::string& keyPem, X509* cert, EVP_PKEY* key) {
  if (!cert || !key || X509_up_ref(cert) != 1) return;
  if (EVP_PKEY_up_ref(key) != 1) {
    X509_free(cert);
    return;
  }
  std::lock_guard<std::mutex> lock(identitiesMutex);
  auto [it, added] = identities().emplace(identityKey(certPem, keyPem), Identity{cert, key});
  if (!added) {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
}

platform::Result<Context> serverContext(const ServerSettings& settings) {
  const std::string certPem = fileText(settings.certFile);
  const std::string keyPem = fileText(settings.keyFile);
  const std::string key = identityKey(certPem, keyPem) + '\0' + std::to_string(settings.securityLevel) + '\0' +
                          settings.onlyTls12Suites;
  {
    std::lock_guard<std::mutex> lock(contextsMutex);
    if (auto it = contexts().find(key); it != contexts().end()) {
      if (Context shared = it->second.lock()) return shared;
    }
  }
  const Identity identity = identityOf(certPem, keyPem);
  if (!identity.cert) return platform::Status::error("the HTTPS stand-in cannot use its certificate or key");
  auto made = newContext(identity, settings);
  if (!made) return made;
  std::lock_guard<std::mutex> lock(contextsMutex);
  std::erase_if(contexts(), [](const auto& entry) { return entry.second.expired(); });
  // Two servers that start at once may both have made one: the first one kept is shared.
  auto [it, added] = contexts().try_emplace(key, made.value());
  if (!added) {
    if (Context shared = it->second.lock()) return shared;
    it->second = made.value();
  }
  return made;
}

std::unique_ptr<httplib::Server> makeServer(Context context, ConnectionKeeper& keeper) {
  return std::make_unique<KeptAliveServer>(std::move(context), keeper);
}

}  // namespace standin::tls
