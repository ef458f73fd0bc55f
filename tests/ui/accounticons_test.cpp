// The account pictures: one of each kind, all of the list's size, none alike and none empty.
#include <QImage>
#include <gtest/gtest.h>
#include <set>

#include "ui/main/accounticons.h"

// The list must hold exactly aiCount pictures, all 32 by 32, because index i in the list is taken
// as account kind i.
TEST(AccountIconsTest, EveryKindHasItsOwnPicture)
{
    const TImageList icons = CreateAccountIcons();
    ASSERT_EQ(icons.Count(), aiCount);
    EXPECT_EQ(icons.Width(), 32);
    EXPECT_EQ(icons.Height(), 32);
    std::set<QByteArray> seen;
    for (int i = 0; i < icons.Count(); ++i) {
        // Converting to ARGB32 gives every picture the same pixel layout, so the raw bytes
        // compared below differ only when the pixels do.
        const QImage image = icons.Image(i).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(32, 32)) << i;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "picture " << i << " has a transparent background";
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += image.pixelColor(x, y).alpha() == 255 ? 1 : 0;
        }
        // More than 32 * 32 / 5 = 204 of the 1024 pixels must be fully opaque.
        EXPECT_GT(opaque, 32 * 32 / 5) << "picture " << i << " is nearly empty";
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // std::set::insert returns false in .second when an equal byte array is already in the
        // set.
        EXPECT_TRUE(seen.insert(bytes).second) << "picture " << i << " repeats another";
    }
}
