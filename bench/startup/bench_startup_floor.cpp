// The floor the client's start-up is measured against: a bare Qt Widgets program that posts one HTTPS
// request to the backend of kiravo.cfg (in the working directory, trusting its caFile as the client
// does), waits for the answer and then shows a 1400x900 window. With the argument "bare" it shows
// the window at once, without the request. With "token" it shows nothing: it prints the token of the
// backend's demo user, which the benchmark saves as a returning user's sign-in.
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QWidget>

#include <cstdio>

namespace {
constexpr char kConfigFile[] = "kiravo.cfg";
constexpr char kVersionPath[] = "/api/console/v01/isUpdateVersion.do";
constexpr char kDemoTokenPath[] = "/web/demo-token";
constexpr char kDemoAccount[] = R"({"account": "demo", "password": "demo1234"})";
constexpr int kWidth = 1400;
constexpr int kHeight = 900;
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    QWidget window;
    window.resize(kWidth, kHeight);
    if (mode == QLatin1String("bare")) {
        window.show();
        return app.exec();
    }

    QFile file(QString::fromLatin1(kConfigFile));
    file.open(QIODevice::ReadOnly);
    const QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    const bool token = mode == QLatin1String("token");
    QNetworkRequest request(QUrl(config.value(QLatin1String("serverAddr")).toString()
                                 + QLatin1String(token ? kDemoTokenPath : kVersionPath)));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(config.value(QLatin1String("caFile")).toString());
    request.setSslConfiguration(ssl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("appVersion", "1.0.1");
    QNetworkAccessManager network;
    QNetworkReply *reply = network.post(request, token ? QByteArray(kDemoAccount) : QByteArrayLiteral("{}"));
    if (token) {
        QObject::connect(reply, &QNetworkReply::finished, &app, [reply] {
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            std::printf("%s\n", qPrintable(answer.value(QLatin1String("userToken")).toString()));
            QCoreApplication::exit(reply->error() == QNetworkReply::NoError ? 0 : 1);
        });
        return app.exec();
    }
    QObject::connect(reply, &QNetworkReply::finished, &window, [reply, &window] {
        if (reply->error() != QNetworkReply::NoError)
            qWarning("floor request failed: %s", qPrintable(reply->errorString()));
        reply->deleteLater();
        window.show();
    });
    return app.exec();
}
