#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vurnal::widgets {

// Calendar arithmetic of the date picker (Gregorian, Monday first).
int days_in_month(int month, int year);
int first_weekday(int month, int year);
int cell_day(int cell_index, int first_weekday, int days_in_month);
QString format_date(int day, int month, int year, int date_format);
QStringList year_choices();

class DateMath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE int days_in_month(int month, int year) const;
  Q_INVOKABLE int first_weekday(int month, int year) const;
  Q_INVOKABLE int cell_day(int cell_index, int first_weekday, int days_in_month) const;
  Q_INVOKABLE QString format_date(int day, int month, int year, int date_format) const;
  Q_INVOKABLE QStringList year_choices() const;
};

}  // namespace vurnal::widgets
