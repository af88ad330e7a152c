#pragma once
// A web server on 127.0.0.1 for tests, on a port of its own choosing: it
// answers each path with a canned response, cut short, left hanging or
// paced by the test where told, and keeps the head of every request it
// received ("TLS hello" for a client that began a secure connection).
// A secure one answers https with a certificate for 127.0.0.1 alone, which
// clients trust once the test adds it to their authorities.

#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

class LoopbackHttpServer : public QObject
{
public:
    struct Response
    {
        QByteArray status = "200 OK";
        QByteArray headers; // more header lines, each ending in CR LF
        QByteArray body;
        qsizetype sent = -1; // of the body; then hang up, or with `stall`, fall silent
        bool stall = false;
        bool chunked = false; // no length told: chunks of at most 64 KiB
        qint64 declared = -1; // Content-Length told, where not the body's size
        bool silent = false;  // no answer at all, the connection held open
    };
    QMap<QByteArray, Response> responses; // by path; others get 404
    QList<QByteArray> requests;

    explicit LoopbackHttpServer(bool secure = false)
    {
        server_ = secure ? new QSslServer(this) : new QTcpServer(this);
        if (secure) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(certificate());
            tls.setPrivateKey(QSslKey(kKey, QSsl::Ec));
            static_cast<QSslServer*>(server_)->setSslConfiguration(tls);
        }
        server_->listen(QHostAddress::LocalHost);
        // A secure connection is pending only after its handshake.
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    static QSslCertificate certificate() { return QSslCertificate(kCertificate); }
    quint16 port() const { return server_->serverPort(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(qobject_cast<QSslServer*>(server_) ? "https" : "http")
                        .arg(port())
                        .arg(path));
    }

    // The next `count` bytes of the body that fell silent last, then the
    // end where that was all.
    void sendMore(qsizetype count)
    {
        if (!held_)
            return;
        send(held_, rest_.left(count), heldChunked_);
        rest_.remove(0, count);
        if (rest_.isEmpty()) {
            held_->write(heldChunked_ ? "0\r\n\r\n" : "");
            held_->disconnectFromHost();
        }
    }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& head = pending_[socket];
        head += socket->readAll();
        if (head.startsWith('\x16')) { // a TLS handshake record
            pending_.remove(socket);
            requests << "TLS hello";
            socket->disconnectFromHost();
            return;
        }
        if (!head.contains("\r\n\r\n"))
            return;
        requests << head;
        const QByteArray path = head.split(' ').value(1);
        const Response r = responses.value(path, Response{"404 Not Found", {}, "none"});
        pending_.remove(socket);
        // One request a connection, as "Connection: close" says: a client that
        // sent another before seeing the close retries it elsewhere.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        if (r.silent)
            return;
        socket->write("HTTP/1.1 " + r.status + "\r\n" + r.headers +
                      (r.chunked
                           ? QByteArray("Transfer-Encoding: chunked")
                           : "Content-Length: " +
                                 QByteArray::number(r.declared < 0 ? r.body.size() : r.declared)) +
                      "\r\nConnection: close\r\n\r\n");
        send(socket, r.sent < 0 ? r.body : r.body.left(r.sent), r.chunked);
        if (r.stall) {
            held_ = socket;
            heldChunked_ = r.chunked;
            rest_ = r.body.mid(r.sent);
            return;
        }
        if (r.chunked && r.sent < 0)
            socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    }

    void send(QTcpSocket* socket, const QByteArray& bytes, bool chunked)
    {
        const qsizetype piece = chunked ? 64 << 10 : qMax<qsizetype>(bytes.size(), 1);
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const QByteArray part = bytes.mid(at, piece);
            socket->write(chunked ? QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n"
                                  : part);
        }
        socket->flush();
    }

    static constexpr char kKey[] =
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgT2VVHUC9OWmqbpVu\n"
        "pPDhE0SPsJrlMDwL1OU0Y7+VFEihRANCAASV8bwjgId7IV4wbuzoWmcl8+UsG2hm\n"
        "t6dENnd/QbaoAzZInqa1cp2xmc886sRY+kcOIdoo4VNff83brjT2gQqL\n"
        "-----END PRIVATE KEY-----\n";
    static constexpr char kCertificate[] =
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
        "LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
        "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABJXxvCOAh3shXjBu\n"
        "7OhaZyXz5SwbaGa3p0Q2d39BtqgDNkieprVynbGZzzzqxFj6Rw4h2ijhU19/zduu\n"
        "NPaBCoujQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV\n"
        "HQ4EFgQU4Fx/yNBRDCzOR94hp0954hAwp7MwCgYIKoZIzj0EAwIDSAAwRQIhAK2o\n"
        "cC3Z4v8sJjrEV4ZoDzb1sJkWnNfyD5TbCOmmmpiSAiA9Qokig4EvUZ91f9rGyYef\n"
        "N9qoVTz/olWD+iaYPSnSSg==\n"
        "-----END CERTIFICATE-----\n";

    QTcpServer* server_;
    QMap<QTcpSocket*, QByteArray> pending_;
    QPointer<QTcpSocket> held_;
    QByteArray rest_;
    bool heldChunked_ = false;
};

} // namespace testsupport
