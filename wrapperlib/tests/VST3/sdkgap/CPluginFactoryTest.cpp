#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/smartpointer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{
// An object that counts how many of its kind are alive.
class CountedObject : public FObject
{
public:
    CountedObject() { ++sAlive; }
    ~CountedObject() override { --sAlive; }
    static inline int sAlive = 0;
};

int sCreateCalls = 0;
void* sLastContext = nullptr;

FUnknown* CreateCounted(void* inContext)
{
    ++sCreateCalls;
    sLastContext = inContext;
    return static_cast<FObject*>(new CountedObject());
}

FUnknown* CreateNothing(void*)
{
    ++sCreateCalls;
    return nullptr;
}

const TUID kCidA = {'c', 'l', 'a', 's', 's', '-', 'a', '-', '0', '1', '2', '3', '4', '5', '6', '7'};
const TUID kCidB = {'c', 'l', 'a', 's', 's', '-', 'b', '-', '0', '1', '2', '3', '4', '5', '6', '7'};
const TUID kCidNone = {};

class CPluginFactoryTest : public ::testing::Test
{
protected:
    CPluginFactoryTest()
        : mFactory(
              new CPluginFactory(PFactoryInfo("Vendor", "https://example.invalid",
                                              "mailto:a@example.invalid", PFactoryInfo::kUnicode)))
    {
        sCreateCalls = 0;
        sLastContext = nullptr;
    }
    ~CPluginFactoryTest() override
    {
        if (mFactory)
            mFactory->release();
    }

    CPluginFactory* mFactory;
};
} // namespace

TEST_F(CPluginFactoryTest, ListsClassesInRegistrationOrderInEveryRecordForm)
{
    const PClassInfo2 a(kCidA, PClassInfo::kManyInstances, "Audio Module Class", "Alpha", 0,
                        "Instrument|Synth", "", "1.2.3.4", "VST 3.7.5");
    const PClassInfo b(kCidB, 1, "Service", "Beta");
    ASSERT_TRUE(mFactory->registerClass(&a, CreateCounted));
    ASSERT_TRUE(mFactory->registerClass(&b, CreateCounted));
    ASSERT_EQ(mFactory->countClasses(), 2);

    PFactoryInfo factoryInfo;
    ASSERT_EQ(mFactory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Vendor");
    EXPECT_STREQ(factoryInfo.email, "mailto:a@example.invalid");
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);

    PClassInfo info1;
    ASSERT_EQ(mFactory->getClassInfo(0, &info1), kResultOk);
    EXPECT_EQ(std::memcmp(info1.cid, kCidA, sizeof(TUID)), 0);
    EXPECT_STREQ(info1.name, "Alpha");
    EXPECT_STREQ(info1.category, "Audio Module Class");
    EXPECT_EQ(info1.cardinality, PClassInfo::kManyInstances);

    PClassInfo2 info2;
    ASSERT_EQ(mFactory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.subCategories, "Instrument|Synth");
    EXPECT_STREQ(info2.version, "1.2.3.4");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.7.5");
    ASSERT_EQ(mFactory->getClassInfo2(1, &info2), kResultOk);
    EXPECT_STREQ(info2.name, "Beta");
    EXPECT_EQ(info2.cardinality, 1);
    EXPECT_STREQ(info2.subCategories, "");

    PClassInfoW infoW;
    ASSERT_EQ(mFactory->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(infoW.name)), u"Alpha");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(infoW.version)), u"1.2.3.4");

    for (int32 index : {-1, 2, 100})
    {
        EXPECT_EQ(mFactory->getClassInfo(index, &info1), kInvalidArgument);
        EXPECT_EQ(mFactory->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(mFactory->getClassInfoUnicode(index, &infoW), kInvalidArgument);
    }
    EXPECT_EQ(mFactory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_TRUE(mFactory->isClassRegistered(FUID::fromTUID(kCidB)));
    EXPECT_FALSE(mFactory->isClassRegistered(FUID::fromTUID(kCidNone)));
}

TEST_F(CPluginFactoryTest, UnicodeRegistrationIsVisibleInTheNarrowRecords)
{
    PClassInfoW w(kCidA, 3, "Service", u"Gr\u00fcn", 0, "Sub", u"", u"2.0", u"VST 3.7.5");
    ASSERT_TRUE(mFactory->registerClass(&w, CreateCounted));
    PClassInfo2 info2;
    ASSERT_EQ(mFactory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.name, "Gr?n");
    EXPECT_STREQ(info2.version, "2.0");
    EXPECT_STREQ(info2.subCategories, "Sub");
}

TEST_F(CPluginFactoryTest, CreateInstanceHandsOutTheRequestedInterfaceWithOneReference)
{
    int context = 0;
    const PClassInfo a(kCidA, 1, "Service", "Alpha");
    ASSERT_TRUE(mFactory->registerClass(&a, CreateCounted, &context));

    void* obj = nullptr;
    ASSERT_EQ(mFactory->createInstance(kCidA, FUnknown::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(sLastContext, &context);
    EXPECT_EQ(CountedObject::sAlive, 1);
    auto* unknown = static_cast<FUnknown*>(obj);
    EXPECT_EQ(unknown->release(), 0u); // the caller held the only reference
    EXPECT_EQ(CountedObject::sAlive, 0);

    // An interface the object lacks: no object, nothing leaked.
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(mFactory->createInstance(kCidA, IBStream::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(CountedObject::sAlive, 0);
}

TEST_F(CPluginFactoryTest, CreateInstanceFailuresGiveNoObject)
{
    const PClassInfo a(kCidA, 1, "Service", "Alpha");
    const PClassInfo b(kCidB, 1, "Service", "Beta");
    ASSERT_TRUE(mFactory->registerClass(&a, CreateNothing));
    ASSERT_TRUE(mFactory->registerClass(&b, CreateCounted));

    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(mFactory->createInstance(kCidA, FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(mFactory->createInstance(kCidNone, FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(mFactory->createInstance(kCidB, FUnknown::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(mFactory->createInstance(nullptr, FUnknown::iid, &obj), kInvalidArgument);
    EXPECT_EQ(sCreateCalls, 1); // only the class that exists was asked
    EXPECT_FALSE(mFactory->registerClass(static_cast<const PClassInfo*>(nullptr), CreateCounted));
    EXPECT_FALSE(mFactory->registerClass(&a, nullptr));
    EXPECT_EQ(mFactory->countClasses(), 2);
}

TEST_F(CPluginFactoryTest, AnswersEveryFactoryInterfaceWithOneObject)
{
    for (const FUID* iid :
         {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid})
    {
        void* obj = nullptr;
        ASSERT_EQ(mFactory->queryInterface(*iid, &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<IPluginFactory3*>(mFactory));
        EXPECT_EQ(mFactory->release(), 1u);
    }
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(mFactory->queryInterface(IBStream::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(CPluginFactoryTest, LastReleaseClearsTheModuleFactory)
{
    gPluginFactory = mFactory;
    EXPECT_EQ(mFactory->addRef(), 2u);
    EXPECT_EQ(mFactory->release(), 1u);
    EXPECT_EQ(gPluginFactory, mFactory);
    EXPECT_EQ(mFactory->release(), 0u);
    mFactory = nullptr;
    EXPECT_EQ(gPluginFactory, nullptr);
}
