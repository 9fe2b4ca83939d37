#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Mix-in that builds the object-name style-sheet rules the client's frameless widgets are drawn
// with. Every value is inserted as given (numbers arrive already formatted). Each builder gives the
// target the object name the rule selects and replaces the target's whole style sheet.
class KvStyleSheet
{
public:
    // Normal, hover and pressed border images with four slices (top, right, bottom, left).
    static void setPushButtonStyleSheet(const QString &name, QPushButton *button, const QString &normalImage,
                                        const QString &hoverImage, const QString &pressedImage, const QString &top,
                                        const QString &right, const QString &bottom, const QString &left);
    // A background with four margins, for a widget of the given type name.
    static void setBackgroundStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                        const QString &background, const QString &top, const QString &right,
                                        const QString &bottom, const QString &left);
    // A border image with four slices, for a widget of the given type name.
    static void setBorderImageStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                         const QString &image, const QString &top, const QString &right,
                                         const QString &bottom, const QString &left);

    // The painting every custom widget needs for its object-name rules to show: the style's widget
    // primitive over the whole widget. Call it from paintEvent before the base class's painting.
    static void paintStyledBackground(QWidget *widget);

protected:
    KvStyleSheet() = default;
    ~KvStyleSheet() = default;
};
