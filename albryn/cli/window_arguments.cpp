/*
 * Checks the command line before the window is made: WindowArgumentsProblem walks the arguments
 * left to right, letting numbers, .alb paths and the toolkit's own flags pass, and a valued option
 * also consumes the next argument unless it carries "=". NoDisplayProblem refuses only when no
 * platform and no display is named, and ShortUsage gives the usage line.
 */
#include "window_arguments.h"

#include <QLocale>
#include <QtGlobal>

namespace albryn::cli {

namespace {

// The toolkit's own options that are followed by a value ("-style fusion" or "-style=fusion").
const QStringList kToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "display", "name", "style", "stylesheet",
    "session", "qmljsdebugger"};
const QStringList kToolkitFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// "-style", "--style" and "-style=x" all name "style".
QString ToolkitOptionName(const QString& argument) {
  // "--style=x" becomes "style=x", and left(5) keeps "style"; with no '=', indexOf gives -1 and
  // left(-1) keeps the whole name.
  QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
  return name.left(name.indexOf('='));
}

bool IsNumber(const QString& argument) {
  bool isNumber = false;
  // The C locale makes "2.5" a number whatever the user's locale, while "1,5" is not.
  QLocale::c().toDouble(argument, &isNumber);
  return isNumber;
}

}  // namespace

QString WindowArgumentsProblem(const QStringList& arguments) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (IsNumber(argument) || argument.endsWith(QStringLiteral(".alb"), Qt::CaseInsensitive)) continue;
    // A lone "-" would give an empty option name, so it is refused here.
    if (!argument.startsWith('-') || argument == "-") return "unknown command \"" + argument + "\"";
    const QString name = ToolkitOptionName(argument);
    if (kToolkitFlags.contains(name)) continue;
    if (!kToolkitOptionsWithValue.contains(name)) return "unknown option \"" + argument + "\"";
    // For ["-style"] alone, i becomes 1, which is not below 1, so the value is reported missing;
    // for ["-style", "fusion"] the value is skipped.
    if (!argument.contains('=') && ++i >= arguments.size()) return argument + " needs a value";
  }
  return {};
}

QString NoDisplayProblem(const QStringList& arguments) {
  // A platform named on the command line or in the environment (offscreen, vnc, ...) needs no
  // display; the default ones do.
  for (const QString& argument : arguments)
    if (ToolkitOptionName(argument) == QStringLiteral("platform")) return {};
  // A variable set to an empty string counts as unset.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return {};
  return QStringLiteral("there is no display to show the window on (DISPLAY is not set); "
                        "albryn build and albryn publish work without one");
}

QString ShortUsage() {
  return QStringLiteral("usage: albryn [LIMIT] [PROJECT.alb] | albryn build|publish PROJECT.alb --style WORD "
                        "[OPTIONS] | albryn --help");
}

}  // namespace albryn::cli
