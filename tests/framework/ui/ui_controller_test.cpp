/*
 * Runs the UI controller through the life of a screen: registering templates, copying one on first
 * request, showing, closing and destroying it. SetUp builds the templates in a scene of their own
 * and passes them to Init; Get then copies a template into the live scene and keeps the copy in
 * the cache, where Close and Destroy look for it. Show, Close and Destroy finish only after a
 * delay, even a zero one, so tests step the world before they check visibility or events.
 */
#include "engine/assets/asset_paths.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_controller.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace TorvaneFramework::Runtime::UI;

// Counts the calls that reach the screen. Init and Show run the base version first, so the real
// behaviour stays in place while it is counted.
class MenuForm : public UI {
    ENGINE_COMPONENT(MenuForm)
    int inits = 0;
    int shows = 0;
    std::vector<std::string>* trace = nullptr;
    void Init() override {
        UI::Init();
        ++inits;
    }
    void Show(int ms) override {
        UI::Show(ms);
        ++shows;
    }
    void Clear() override {
        // Only the close test sets a trace, so the other tests skip this. Recording whether root
        // is active at this moment is what proves that Clear runs before the hiding.
        if (trace) {
            trace->push_back(root->ActiveSelf() ? "clear while shown" : "clear while hidden");
        }
    }
};

class ToastForm : public UI {
    ENGINE_COMPONENT(ToastForm)
};

// Has neither a registered type nor a template, which makes it the unknown screen in the error
// test.
class NeverRegistered : public UI {
    ENGINE_COMPONENT(NeverRegistered)
};

namespace {

class UIControllerTest : public testing_support::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The screen templates of the resource folder name these classes.
        engine::TypeRegistry::Register<MenuForm>();
        engine::TypeRegistry::Register<ToastForm>();
        GameObject* popupGo = world.GetScene().CreateGameObjectWith<RectTransform>("Popup");
        auto* popup = popupGo->AddComponent<Canvas>();
        popup->sortingOrder = 10;
        controller = Create("UIController")->AddComponent<UIController>();
        controller->canvas_defalut = canvas;
        controller->canvas_popup = popup;
        menuTpl = MakeTemplate<MenuForm>("MenuForm", UIType::Defalut);
        toastTpl = MakeTemplate<ToastForm>("ToastForm", UIType::Popup);
        // Has no UI component, so registration must pass over it: three objects go in and two
        // templates come out.
        GameObject* plain = templates.CreateGameObjectWith<RectTransform>("NotAScreen");
        controller->Init(std::vector<GameObject*>{menuTpl, plain, toastTpl});
    }
    // Builds a screen object with a child named root and links the two. Showing and hiding act on
    // that child, so the screen object itself can stay active. The templates scene owns the
    // result.
    template <class T> GameObject* MakeTemplate(const std::string& name, UIType type) {
        GameObject* go = templates.CreateGameObjectWith<RectTransform>(name);
        GameObject* root = templates.CreateGameObjectWith<RectTransform>("root", go->transform());
        auto* ui = go->AddComponent<T>();
        ui->root = root;
        ui->type = type;
        return go;
    }
    Scene templates; // template objects get no callbacks
    UIController* controller = nullptr;
    GameObject* menuTpl = nullptr;
    GameObject* toastTpl = nullptr;
};

TEST_F(UIControllerTest, RegistrationSkipsObjectsWithoutAScreen) {
    EXPECT_EQ(controller->templates.size(), 2u);
    EXPECT_EQ(log.Count("UIController init"), 1);
    EXPECT_EQ(log.Count("ui init completed,ui count 2"), 1);
}

TEST_F(UIControllerTest, OneLiveCopyPerScreenInitialisedOnce) {
    MenuForm* a = controller->Get<MenuForm>();
    MenuForm* b = controller->Get<MenuForm>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a->gameObject(), menuTpl);
    EXPECT_EQ(a->inits, 1);
    // Each Get shows the screen again, but Init runs only when the copy is made: two calls give
    // two shows and one init.
    EXPECT_EQ(a->shows, 2);
    EXPECT_EQ(controller->cache.size(), 1u);
    EXPECT_EQ(log.Count("Init ui:MenuForm"), 1);
    Step();
    EXPECT_TRUE(a->root->ActiveSelf());
    // Parented under its layer's canvas, stretched over it.
    EXPECT_EQ(a->transform()->Parent(), canvas->transform());
    EXPECT_EQ(static_cast<RectTransform*>(a->transform())->SizeDelta(), Vec2(0));
    ToastForm* toast = controller->Get<ToastForm>();
    EXPECT_EQ(toast->transform()->Parent(), controller->Canvas_Popup()->transform());
}

TEST_F(UIControllerTest, EveryScreenShownIsAnnouncedAfterItsOwnEventAndAfterItsDelay) {
    GameObject* listener = Create("listener");
    std::vector<std::string> heard;
    // The event belongs to the class and not to one screen, so it outlives this test's objects.
    // Binding the handler to an owner is what removes it.
    UI::onAnyShow.Subscribe(listener, [&](UI& ui) {
        heard.push_back(std::string(ui.TypeName()) + (ui.root->ActiveSelf() ? " shown" : " hidden"));
    });
    MenuForm* menu = controller->Get<MenuForm>();
    // Attached after Get has already asked for the show, yet still in time, because the event is
    // raised only when the show finishes in the next frame.
    menu->onShow.Subscribe([&] { heard.push_back("menu's own"); });
    // Get without showing keeps the default show from running, so the 200 ms one is the toast's
    // only show.
    controller->Get<ToastForm>(false)->Show(200);
    Step();
    // Shown once the show's wait is over, after the screen's own event; the toast waits its delay.
    EXPECT_EQ(heard, (std::vector<std::string>{"menu's own", "MenuForm shown"}));
    StepSeconds(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"menu's own", "MenuForm shown", "ToastForm shown"}));
    Destroy(listener); // the handler goes with its owner
    Step();
    menu->Show(0);
    Step();
    EXPECT_EQ(heard.back(), "menu's own");
    // Three entries from before plus the menu's own event; the removed handler adds none.
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(UIControllerTest, GetWithoutShowLeavesTheRootHidden) {
    MenuForm* m = controller->Get<MenuForm>(false);
    ASSERT_NE(m, nullptr);
    Step(3);
    EXPECT_FALSE(m->root->ActiveSelf());
    // Init belongs to making the copy, not to showing it, so it has run even though the screen was
    // never shown.
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(m->shows, 0);
}

TEST_F(UIControllerTest, UnknownScreensAreReportedAndChangeNothing) {
    EXPECT_EQ(controller->Get<NeverRegistered>(), nullptr);
    controller->Close<NeverRegistered>();
    controller->Close<ToastForm>(); // registered but never got
    // The menu has a template but no live copy. Destroy works on the cache, so this is reported
    // like an unknown screen.
    controller->Destroy<MenuForm>();
    // One line from Get and one from Close.
    EXPECT_EQ(log.Count("ui NeverRegistered is not exist!"), 2);
    EXPECT_EQ(log.Count("ui ToastForm is not exist!"), 1);
    EXPECT_EQ(log.Count("ui MenuForm is not exist!"), 1);
    EXPECT_TRUE(controller->cache.empty());
}

TEST_F(UIControllerTest, CloseClearsBeforeHidingAfterTheDelay) {
    std::vector<std::string> trace;
    MenuForm* m = controller->Get<MenuForm>();
    m->trace = &trace;
    m->onClose.Subscribe([&] { trace.push_back("closed"); });
    // Lets the show finish first, so that the root is visible when the close begins.
    Step();
    controller->Close<MenuForm>(500);
    StepSeconds(0.4f);
    EXPECT_TRUE(m->root->ActiveSelf());
    // 0.6 s have now passed in all, which is beyond the 500 ms delay; at 0.4 s the screen was
    // still up.
    StepSeconds(0.2f);
    EXPECT_EQ(trace, (std::vector<std::string>{"clear while shown", "closed"}));
    EXPECT_FALSE(m->root->ActiveSelf());
}

TEST_F(UIControllerTest, OverlappingShowAndCloseLastOneToFinishWins) {
    MenuForm* m = controller->Get<MenuForm>();
    Step();
    m->Close(300);
    // Neither call cancels the other. This show ends in the next frame, and the earlier close
    // still takes effect when its 300 ms are over.
    m->Show(0);
    Step();
    EXPECT_TRUE(m->root->ActiveSelf());
    StepSeconds(0.35f);
    EXPECT_FALSE(m->root->ActiveSelf()); // the close finished last
}

TEST_F(UIControllerTest, DestroyAllEmptiesTheCacheAtOnceAndGetMakesAFreshCopy) {
    MenuForm* first = controller->Get<MenuForm>();
    controller->Get<ToastForm>();
    Ref<MenuForm> firstRef = first;
    int destroyed = 0;
    first->onDestroy.Subscribe([&] { ++destroyed; });
    controller->DestroyAllUI();
    EXPECT_TRUE(controller->cache.empty());
    EXPECT_TRUE(firstRef); // the objects go once their (zero) delay has run
    Step();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(destroyed, 1);
    MenuForm* second = controller->Get<MenuForm>();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->inits, 1);
    // The log is not cleared in between, so this counts the first copy and the fresh one.
    EXPECT_EQ(log.Count("Init ui:MenuForm"), 2);
}

TEST_F(UIControllerTest, OnDestroyReachesHandlersBoundToTheScreenBeforeItGoes) {
    MenuForm* menu = controller->Get<MenuForm>();
    Ref<MenuForm> menuRef(menu);
    std::vector<std::string> heard;
    // The reference is read when the event is raised, so the text tells whether the screen still
    // existed then. Binding the handler to the screen itself checks that its owner is not gone too
    // early.
    menu->onDestroy.Subscribe(menu, [&] { heard.push_back(menuRef ? "screen, alive" : "screen, gone"); });
    menu->onDestroy.Subscribe([&] { heard.push_back(menuRef ? "unbound, alive" : "unbound, gone"); });
    controller->Destroy(menu, 100);
    StepSeconds(0.05f);
    EXPECT_TRUE(heard.empty());
    // 150 ms in total, past the 100 ms delay; at 50 ms nothing had been raised.
    StepSeconds(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"screen, alive", "unbound, alive"}));
    EXPECT_FALSE(menuRef);
}

TEST_F(UIControllerTest, InitFromTheResourceFolderRegistersItsScreens) {
    engine::AssetPaths::SetAssetsRoot(SR_UI_RESOURCES_DIR);
    auto* fresh = Create("fresh")->AddComponent<UIController>();
    fresh->canvas_defalut = canvas;
    int completed = 0;
    fresh->onInitCompleted.Subscribe([&] { ++completed; });
    // The controller made in SetUp has already logged the same completion line, which would
    // otherwise be counted as well.
    log.Clear();
    fresh->Init();
    EXPECT_EQ(completed, 0); // the list loader waits one millisecond of game time first
    Step(2);
    engine::AssetPaths::SetAssetsRoot("");
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(fresh->templates.size(), 2u);
    EXPECT_EQ(log.Count("ui init completed,ui count 2"), 1);
    MenuForm* m = fresh->Get<MenuForm>();
    ASSERT_NE(m, nullptr);
    Step();
    EXPECT_TRUE(m->root->ActiveSelf());
}

TEST_F(UIControllerTest, SortByOrderIsAscending) {
    MenuForm* m = controller->Get<MenuForm>();
    ToastForm* t = controller->Get<ToastForm>();
    m->order = 1;
    t->order = 5;
    // A three-way comparison: -1 when the first order is lower, 1 when it is higher and 0 when
    // they are equal.
    EXPECT_EQ(UIController::SortViewListByOrder(m, t), -1);
    EXPECT_EQ(UIController::SortViewListByOrder(t, m), 1);
    t->order = 1;
    EXPECT_EQ(UIController::SortViewListByOrder(m, t), 0);
}

} // namespace
