// The contact screen's link button and its scroll bars.
#include <QDesktopServices>
#include <QUrl>

#include "window_fixture.h"

namespace {

// Takes the place of the system's URL opener, so the test sees which links the window passes on
// without opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

TEST_F(WindowTest, ContactLinkOpensOnlyWebAddresses) {
    load();
    UrlRecorder recorder;
    // Every scheme the test uses is routed to the recorder, so a link that reaches
    // QDesktopServices is recorded whatever its scheme.
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    click(item("nav_about"));
    auto* contact = globals_->company_contact();
    // Of the four links, only the last one, with https, is expected to be opened; "example.com"
    // has no scheme at all.
    for (const char* url : {"file:///etc/passwd", "ftp://example.com", "example.com", "https://example.com/kontakt"}) {
        contact->set_web_link(QString::fromLatin1(url));
        click(item("link_button"));
    }
    // The handlers are removed before the asserts, so a failing assert cannot leave one pointing
    // at the destroyed recorder.
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.first(), QUrl(QStringLiteral("https://example.com/kontakt")));
}

TEST_F(WindowTest, ContactScreenScrollsOnlyWhenTooSmall) {
    load();
    click(item("nav_about"));
    QQuickItem* panel = item("contact_scroll");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->property("v_bar_visible").toBool());
    EXPECT_FALSE(panel->property("h_bar_visible").toBool());
    window_->resize(235 + 300, 300);  // narrower than the logo plus paddings, lower than the content
    settle();
    EXPECT_TRUE(panel->property("h_bar_visible").toBool());
    EXPECT_TRUE(panel->property("v_bar_visible").toBool());
}

#include "contact_test.moc"
