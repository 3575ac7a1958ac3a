#include "date_math.h"

namespace vurnal::widgets {

int days_in_month(int month, int year) {
  switch (month) {
    case 2: {
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      return leap ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

namespace {
// Floor division, so years before 1 still give the proleptic weekday.
long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

int first_weekday(int month, int year) {
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  const long long y = month < 3 ? static_cast<long long>(year) - 1 : year;
  long long w = y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) + offsets[month - 1] + 1;
  w %= 7;
  if (w < 0) w += 7;  // 0 = Sunday ... 6 = Saturday
  return w == 0 ? 6 : static_cast<int>(w - 1);
}

int cell_day(int cell_index, int first, int days) {
  const int d = cell_index - first + 1;
  return (d >= 1 && d <= days) ? d : 0;
}

QString format_date(int day, int month, int year, int date_format) {
  const auto two = [](int v) { return v < 10 && v >= 0 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
  const QString d = two(day);
  const QString m = two(month);
  const QString y = QString::number(year);
  switch (date_format) {
    case 1:
      return y + '.' + m + '.' + d;
    case 2:
      return m + '.' + d + '.' + y;
    default:
      return d + '.' + m + '.' + y;
  }
}

QStringList year_choices() {
  QStringList years;
  years.reserve(100);
  for (int y = 2000; y <= 2099; ++y) years.append(QString::number(y));
  return years;
}

int DateMath::days_in_month(int month, int year) const { return widgets::days_in_month(month, year); }
int DateMath::first_weekday(int month, int year) const { return widgets::first_weekday(month, year); }
int DateMath::cell_day(int cell_index, int first, int days) const { return widgets::cell_day(cell_index, first, days); }
QString DateMath::format_date(int day, int month, int year, int date_format) const {
  return widgets::format_date(day, month, year, date_format);
}
QStringList DateMath::year_choices() const { return widgets::year_choices(); }

}  // namespace vurnal::widgets
