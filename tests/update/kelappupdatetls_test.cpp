/*
 * Tests the update check over HTTPS. It accepts a server whose certificate the test CA signed,
 * refuses a self-signed one before any request is sent, and refuses a redirect from HTTPS to plain
 * HTTP. Each test starts a TLS LocalHttpServer from certificate and key files and runs one check
 * with a fresh TKelAppUpdate that trusts the test CA through its HTTP client's TLS configuration.
 */
#include "update/kelappupdate.h"

#include "localhttpserver.h"
#include "runcheck.h"
#include "support/scriptedprompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quarrix::TKelAppUpdate;
using quarrix::TUpdateCheckOutcome;
using quarrix::TUpdateCheckResult;
using quarrix::test::LocalHttpServer;
using quarrix::test::ScriptedPrompt;

namespace {

// The test certificates: a CA made for these tests, a certificate it signed for
// 127.0.0.1, and a self-signed one for the same address.
QString TlsFile(const QString &name)
{
    // QUARRIX_TEST_TLS_DIR must expand to a string literal for QStringLiteral to accept it.
    return QStringLiteral(QUARRIX_TEST_TLS_DIR) + u'/' + name;
}

QSslConfiguration ServerConfiguration(const QString &certificate, const QString &key)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // fromPath returns a list; value(0) takes the first certificate, or a null one if the file
    // holds none.
    tls.setLocalCertificate(QSslCertificate::fromPath(TlsFile(certificate)).value(0));
    QFile keyFile(TlsFile(key));
    // EXPECT, not ASSERT, because a googletest ASSERT cannot appear in a function that returns a
    // value; a key file that fails to open fails the test and leaves a null key.
    EXPECT_TRUE(keyFile.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    return tls;
}

// The client trusts the test CA through its own configuration only.
QSslConfiguration TrustingTheTestCa()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Only the CA list is replaced; the rest of the default configuration stays as it is.
    tls.setCaCertificates(QSslCertificate::fromPath(TlsFile(u"ca.pem"_s)));
    return tls;
}

// Runs one check of a fresh checker (a fresh network manager, so no accepted TLS session
// carries over) against the list address.
TUpdateCheckResult Check(const QUrl &list, ScriptedPrompt &prompt)
{
    // The opener is never expected to be called; only the result matters here.
    TKelAppUpdate checker(prompt, [](const QUrl &) { return true; });
    checker.SetVersion(u"1.02.17"_s);
    checker.HttpClient().SetSslConfiguration(TrustingTheTestCa());
    checker.SetUpdateFileURL(list.toString());
    return quarrix::test::RunCheck(checker);
}

QByteArray NewerList()
{
    // The section is named from the test program's own path, as the checker names it, and its
    // version is newer than 1.02.17.
    return "[" + quarrix::ApplicationBaseName(QCoreApplication::applicationFilePath()).toUtf8() +
           "]\nVersion=1.02.18\n";
}

class KelAppUpdateTls : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp skips the whole test body.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
    }
};

} // namespace

TEST_F(KelAppUpdateTls, AServerOfTheTrustedCaIsAccepted)
{
    LocalHttpServer server(ServerConfiguration(u"server.pem"_s, u"server.key"_s));
    server.Serve(u"/list.txt"_s, NewerList());
    ScriptedPrompt prompt;
    const TUpdateCheckResult result = Check(server.Url(u"/list.txt"_s), prompt);
    EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::NewerVersion) << result.ErrorText.toStdString();
}

TEST_F(KelAppUpdateTls, ASelfSignedServerIsRefused)
{
    LocalHttpServer server(ServerConfiguration(u"selfsigned.pem"_s, u"selfsigned.key"_s));
    server.Serve(u"/list.txt"_s, NewerList());
    ScriptedPrompt prompt;
    const TUpdateCheckResult result = Check(server.Url(u"/list.txt"_s), prompt);
    EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::Failed);
    // Targets are recorded only once a request header arrives, so an empty list means the
    // handshake ended the connection first.
    EXPECT_TRUE(server.RequestTargets().isEmpty()) << "no request was sent";
}

TEST_F(KelAppUpdateTls, ARedirectFromHttpsToHttpIsRefused)
{
    LocalHttpServer plain;
    plain.Serve(u"/list.txt"_s, NewerList());
    LocalHttpServer server(ServerConfiguration(u"server.pem"_s, u"server.key"_s));
    // The Location is an absolute http address on a second, plain server.
    server.Redirect(u"/list.txt"_s, plain.Url(u"/list.txt"_s).toString());
    ScriptedPrompt prompt;
    const TUpdateCheckResult result = Check(server.Url(u"/list.txt"_s), prompt);
    EXPECT_EQ(result.Outcome, TUpdateCheckOutcome::Failed);
    // The HTTPS server saw exactly the first request, and its redirect was not followed.
    EXPECT_EQ(server.RequestTargets().size(), 1);
    EXPECT_TRUE(plain.RequestTargets().isEmpty()) << "the plain server was never asked";
}
