// Renders every shared widget in the light and the dark look into PNG files for review.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The output folder is the first argument, or widget-gallery in the working folder.
  const QString out_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("widget-gallery");
  if (!QDir().mkpath(out_dir)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(out_dir));
    return 1;
  }

  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // The window takes the gallery root's size, so each grab covers the whole gallery.
  view.setResizeMode(QQuickView::SizeViewToRootObject);
  view.setSource(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
  if (view.status() != QQuickView::Ready || !view.rootObject()) {
    for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  view.show();

  int failures = 0;
  // Each grab first runs a 600 ms event loop to let the view settle. A null image, one under 100
  // pixels wide, or a failed save counts as a failure, and the run goes on.
  const auto grab = [&](const QString& name) {
    // Let animations and deferred layout settle before grabbing.
    QEventLoop settle;
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
    const QImage image = view.grabWindow();
    const QString path = out_dir + '/' + name;
    if (image.isNull() || image.width() < 100 || !image.save(path)) {
      std::fprintf(stderr, "render failed: %s\n", qPrintable(path));
      ++failures;
    } else {
      std::printf("wrote %s\n", qPrintable(path));
    }
  };
  for (const bool dark : {false, true}) {
    view.rootObject()->setProperty("dark", dark);
    grab(dark ? "widgets-dark.png" : "widgets-light.png");
  }
  for (const char* look : {"editing", "menu", "picker"}) {
    // Each look is switched on by calling the root's show_<look> method, e.g. show_menu, then
    // grabbed light and dark.
    QMetaObject::invokeMethod(view.rootObject(), (QByteArray("show_") + look).constData());
    for (const bool dark : {false, true}) {
      view.rootObject()->setProperty("dark", dark);
      grab(QString::fromLatin1(look) + (dark ? "-dark.png" : "-light.png"));
    }
  }
  // Any failed grab makes the exit status 1.
  return failures == 0 ? 0 : 1;
}
