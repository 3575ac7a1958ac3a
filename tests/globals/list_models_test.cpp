#include <gtest/gtest.h>

#include <QSignalSpy>

#include "list_models.h"

using namespace vurnal::globals;

// Screens read rows by index and expect an empty value past the end.
TEST(ListModels, MissingRowsReadAsEmptyValues) {
    TextListModel texts;
    texts.replace({"Styczeń"});
    EXPECT_EQ(texts.get(0), QString::fromUtf8("Styczeń"));
    EXPECT_EQ(texts.get(1), QString());
    EXPECT_EQ(texts.get(-1), QString());
    EXPECT_FALSE(texts.set(1, "x"));

    IntListModel ints;
    ints.replace({1, 0});
    EXPECT_EQ(ints.get(0), 1);
    EXPECT_EQ(ints.get(5), 0);

    RecordListModel records({"token", "worker", "has_events"}, nullptr);
    records.replace({{"0A", "Jan"}});  // a short row: the rest reads empty
    const QVariantMap row = records.get(0);
    EXPECT_EQ(row.value("token").toString(), QStringLiteral("0A"));
    EXPECT_FALSE(row.value("has_events").isValid());
    EXPECT_TRUE(records.get(1).isEmpty());
    EXPECT_EQ(records.roleNames().value(Qt::UserRole + 2), QByteArray("worker"));
}

// A replaced list counts as a new list even when it holds the same rows;
// changing one row does not.
TEST(ListModels, ReplaceIsAlwaysANewListAndRowChangesAreNot) {
    IntListModel flags;
    QSignalSpy replaced(&flags, &IntListModel::replaced);
    QSignalSpy changed(&flags, &IntListModel::dataChanged);
    flags.replace({0, 0});
    flags.replace({0, 0});
    EXPECT_EQ(replaced.count(), 2);
    EXPECT_TRUE(flags.set(1, 1));
    EXPECT_EQ(replaced.count(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(flags.rows(), (QList<int>{0, 1}));
}
