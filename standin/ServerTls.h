// The stand-ins' server and its side of TLS. A process that starts several stand-ins on one test
// certificate (the simulator starts eight) gives them one server context instead of one each:
// making a context costs OpenSSL 3 over a million instructions (it fetches every cipher, digest
// and group its providers have), and parsing a PEM key several million (its decoder search). A
// certificate and key that this process made itself are not parsed back from their files at all.
// Internal to the stand-ins: HttpStandin serves with it and TestCertificates feeds it.
#pragma once
#include <openssl/types.h>

#include <memory>
#include <string>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Status.h"

namespace httplib {
class Server;
}

namespace standin::tls {

// Notes a certificate and its private key made in this process under their PEM texts, as they
// were written to their files (takes references of its own).
void rememberIdentity(const std::string& certPem, const std::string& keyPem, X509* cert, EVP_PKEY* key);

struct ServerSettings {
  platform::Path certFile;  // PEM
  platform::Path keyFile;   // PEM
  int securityLevel = -1;   // 0 and up: the context's own OpenSSL security level; -1: the system's
  std::string onlyTls12Suites;  // non-empty: TLS 1.2 at most, these suites only
};

using Context = std::shared_ptr<SSL_CTX>;

// The server context for these files' contents and settings: the one a server of this process
// already uses for the same, else a new one (kept while any server uses it).
platform::Result<Context> serverContext(const ServerSettings& settings);

// How a server's connections wait for their requests: each connection is kept open after a reply,
// and before each request (its first included) the server asks the keeper.
class ConnectionKeeper {
 public:
  virtual ~ConnectionKeeper() = default;
  // On the connection's own thread: true once the next request may be read from sock (its bytes
  // have come, or the peer closed, which the read then finds), at once when buffered says they are
  // already read; false when the server is to close the connection instead. first: nothing was
  // served on the connection yet (what the thread's last connection left behind is not its own).
  virtual bool awaitNext(int sock, bool buffered, bool first) = 0;
};

// An HTTP server that keeps its connections open by keeper's rules and speaks TLS over context on
// every connection it accepts, or plain HTTP when context is empty.
std::unique_ptr<httplib::Server> makeServer(Context context, ConnectionKeeper& keeper);

}  // namespace standin::tls
