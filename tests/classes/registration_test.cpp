// The nine public classes: order, super classes, hook data, class user data, and a first open
// that fails when one of them cannot be registered.
#include "classes_fixture.h"

#include "intuition/intuition_protos.h"
#include "classes/classfamily.h"
#include "layout/classreg.h"
#include "libraries/zarn5/classes.h"

TEST_F(LibraryClasses, RegisteredInOrderWithTheirHookData) {
    struct Want {
        const char* name;
        const char* super;
        IPTR user_data;
    };
    // The rows follow the index order of library_classes. If the count grows without a new row,
    // the extra entry has null names and the name comparison fails.
    const Want want[LIBRARY_CLASS_COUNT] = {
        {"zarniclass", "imageclass", 0},           {"zarnbuttongclass", "gadgetclass", 0},
        {"zarnstrgclass", "strgclass", 0x1234},    {"zarncheckgclass", "gadgetclass", 0x1235},
        {"zarnviewgclass", "gadgetclass", 0x1236}, {"zarnpalettegclass", "gadgetclass", 0},
        {"zarnframeclass", "gadgetclass", 0x1237}, {"zarngaugeclass", "gadgetclass", 0x1238},
        {"zarnlistviewgclass", "gadgetclass", 0},
    };
    for (int i = 0; i < LIBRARY_CLASS_COUNT; ++i) {
        IClass* cl = library_classes[i];
        // Stops the test here, because the lines below dereference the class.
        ASSERT_NE(cl, nullptr) << i;
        EXPECT_STREQ(cl->cl_ID, want[i].name);
        ASSERT_NE(cl->cl_Super, nullptr);
        EXPECT_STREQ(cl->cl_Super->cl_ID, want[i].super);
        EXPECT_EQ(cl->cl_UserData, want[i].user_data) << want[i].name;
        // The flag shows that the class is on the public list, where NewObject can find it by
        // name.
        EXPECT_TRUE(cl->cl_Flags & CLF_INLIST) << want[i].name;
        // The dispatcher hook's h_Data carries the library bases and the library's own data, which
        // is how a dispatcher reaches them.
        auto* libs = static_cast<BoopsiLibs*>(cl->cl_Dispatcher.h_Data);
        ASSERT_NE(libs, nullptr);
        EXPECT_EQ(libs->data, zarn_libdata());
        EXPECT_EQ(libs->IntuitionBase, IntuitionBase);
        EXPECT_EQ(libs->GfxBase, GfxBase);
        EXPECT_EQ(libs->UtilityBase, UtilityBase);
        EXPECT_EQ(libs->LayersBase, LayersBase);
    }
}

TEST_F(LibraryClasses, AButtonTakesTheResizeMethod) {
    auto* gadget = reinterpret_cast<Gadget*>(NewObject(nullptr, ZARN_BUTTON_CLASS, GA_Left, 5, GA_Top, 6, GA_Width, 7,
                                                       GA_Height, 8, TAG_DONE));
    ASSERT_NE(gadget, nullptr);
    // The four box values all differ from those the button was made with, so each field checked
    // below must really have been written. No window is needed.
    gpResize msg{ZGM_RESIZE, nullptr, nullptr, {10, 20, 30, 40}, 0, nullptr, nullptr};
    EXPECT_EQ(DoMethodA(reinterpret_cast<Object*>(gadget), reinterpret_cast<Msg>(&msg)), 0u);
    EXPECT_EQ(gadget->LeftEdge, 10);
    EXPECT_EQ(gadget->TopEdge, 20);
    EXPECT_EQ(gadget->Width, 30);
    EXPECT_EQ(gadget->Height, 40);
    DisposeObject(reinterpret_cast<Object*>(gadget));
}

TEST_F(LibraryClasses, AClassStillInUseKeepsItsHookData) {
    // A class begins with its dispatcher hook, so the hook pointer is also the class pointer.
    // Everything goes on to the super class.
    auto pass_on = [](Hook* hook, APTR object, APTR message) -> IPTR {
        return DoSuperMethodA(reinterpret_cast<IClass*>(hook), static_cast<Object*>(object), static_cast<Msg>(message));
    };
    IClass* cl = init_class(zarn_libdata(), "zarntestclass", "imageclass", pass_on, 0);
    ASSERT_NE(cl, nullptr);
    Object* obj = NewObject(cl, nullptr, TAG_DONE);
    ASSERT_NE(obj, nullptr);
    // Saved before the attempt to free the class, so that the checks can tell whether the hook
    // data was replaced or released.
    APTR libs = cl->cl_Dispatcher.h_Data;
    class_free(cl);  // refused: the object lives on
    EXPECT_EQ(cl->cl_Dispatcher.h_Data, libs);
    EXPECT_TRUE(TypeOfMem(libs) != 0);
    // The object has to go first: a class with living objects can't be freed, which is what the
    // refusal above relied on.
    DisposeObject(obj);
    class_free(cl);
}

TEST_F(LibraryClasses, FirstOpenFailsAndUnwindsWhenANameIsTaken) {
    // The fixture has the library open already, so it must be closed for the next open to register
    // the classes anew.
    close_library();
    ASSERT_EQ(library_classes[0], nullptr);
    // Another program took one of the names first.
    IClass* squatter = MakeClass(ZARN_FRAME_CLASS, "gadgetclass", nullptr, 0, 0);
    ASSERT_NE(squatter, nullptr);
    // Only now is the name taken publicly; a class that was merely made would not be found by it.
    AddClass(squatter);

    EXPECT_EQ(OpenLibrary("zarn5.library", 68), nullptr);
    // The frame class is seventh in the order, so six classes were already registered when the
    // open failed. Their slots must be null again.
    for (IClass* cl : library_classes) EXPECT_EQ(cl, nullptr);
    // The classes made before the failing one are gone again.
    EXPECT_EQ(NewObject(nullptr, ZARN_IMAGE_CLASS, TAG_DONE), nullptr);
    // The image class is the first of those six and the palette the last, so the two lookups cover
    // both ends of the unwinding.
    EXPECT_EQ(NewObject(nullptr, ZARN_PALETTE_CLASS, TAG_DONE), nullptr);

    // The name must be free before the library is opened again, or that open would fail the same
    // way. Reopening restores the state the fixture started with.
    EXPECT_TRUE(FreeClass(squatter));
    open_library();
}
