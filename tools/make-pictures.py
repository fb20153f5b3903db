#!/usr/bin/env python3
"""Writes the client's own simple generated pictures into resources/pictures.

Plain solid pictures with a band, made here so that no picture comes from anywhere else.
Run again after changing the table; the output is deterministic."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "pictures")

# name, width, height, background RGB, band RGB
PICTURES = [
    ("app_splash.png", 320, 480, (18, 92, 160), (255, 255, 255)),
    ("app_splash@2x.png", 640, 960, (18, 92, 160), (255, 255, 255)),
    ("app_splash-568h@2x.png", 640, 1136, (18, 92, 160), (255, 255, 255)),
    ("app_guide_1.png", 320, 480, (240, 240, 240), (18, 92, 160)),
    ("app_guide_1@2x.png", 640, 960, (240, 240, 240), (18, 92, 160)),
    ("app_guide_1-568h@2x.png", 640, 1136, (240, 240, 240), (18, 92, 160)),
    ("app_guide_2-568h@2x.png", 640, 1136, (240, 240, 240), (236, 120, 32)),
    ("help_1.jpg", 320, 480, (255, 255, 255), (18, 92, 160)),
    ("help_2.jpg", 320, 480, (255, 255, 255), (236, 120, 32)),
    ("home_ad_0.jpg", 320, 98, (18, 92, 160), (255, 255, 255)),
    ("home_ad_1.jpg", 320, 98, (236, 120, 32), (255, 255, 255)),
    ("home_ad_2.jpg", 320, 98, (40, 150, 90), (255, 255, 255)),
    ("home_ad_3.jpg", 320, 98, (150, 60, 140), (255, 255, 255)),
]

# Controls and bars, each at one and at two pixels per point:
# name, width and height in points, background RGB, band RGB.
CONTROLS = [
    ("top_bg.png", 320, 44, (18, 92, 160), (40, 116, 186)),
    ("action_btn_normal.png", 40, 30, (30, 104, 172), (58, 132, 198)),
    ("action_btn_selected.png", 40, 30, (14, 70, 124), (30, 92, 150)),
    ("back_btn_normal.png", 60, 30, (30, 104, 172), (58, 132, 198)),
    ("back_btn_selected.png", 60, 30, (14, 70, 124), (30, 92, 150)),
    ("btn-1.png", 40, 30, (236, 120, 32), (246, 150, 70)),
    ("btn-2.png", 60, 30, (236, 120, 32), (246, 150, 70)),
    ("big-btn-bg.png", 302, 44, (236, 120, 32), (246, 150, 70)),
    ("big-btn-down-bg.png", 302, 44, (196, 92, 18), (214, 116, 44)),
    ("big-btn-bg-disable.png", 302, 44, (200, 200, 200), (214, 214, 214)),
    ("big_blue_btn_nor_bg.png", 302, 44, (30, 104, 172), (58, 132, 198)),
    ("big_blue_btn_pre_bg.png", 302, 44, (14, 70, 124), (30, 92, 150)),
    ("half-btn-bg.png", 148, 44, (220, 220, 220), (236, 236, 236)),
    ("half-btn-down-bg.png", 148, 44, (180, 180, 180), (196, 196, 196)),
    ("half-blue-btn-bg.png", 148, 44, (30, 104, 172), (58, 132, 198)),
    ("half-blue-btn-down-bg.png", 148, 44, (14, 70, 124), (30, 92, 150)),
    ("half-btn-bg-disable.png", 148, 44, (200, 200, 200), (214, 214, 214)),
    ("add.png", 30, 30, (30, 104, 172), (255, 255, 255)),
    ("webview_frame_bg.png", 30, 30, (255, 255, 255), (226, 226, 226)),
    ("camera.png", 30, 30, (30, 104, 172), (255, 255, 255)),
    ("camera-down.png", 30, 30, (14, 70, 124), (200, 200, 200)),
    ("camera_bg.png", 320, 524, (20, 20, 20), (236, 120, 32)),
    ("add-pic.png", 62, 44, (226, 226, 226), (30, 104, 172)),
    # The outlet map: pins, the list's marker and arrow, the city title, the paging toolbar.
    ("icon_wz_r.png", 20, 30, (220, 40, 40), (255, 255, 255)),
    ("icon_wz.png", 20, 30, (30, 104, 172), (255, 255, 255)),
    ("location-svr.png", 16, 16, (236, 120, 32), (255, 255, 255)),
    ("list-icon.png", 16, 16, (255, 255, 255), (30, 104, 172)),
    ("press-down-bg.png", 150, 34, (14, 70, 124), (30, 92, 150)),
    ("icon_dw.png", 30, 30, (255, 255, 255), (30, 104, 172)),
    ("icon_left.png", 20, 30, (255, 255, 255), (30, 104, 172)),
    ("icon_right.png", 20, 30, (255, 255, 255), (30, 104, 172)),
    ("icon_refresh.png", 30, 30, (255, 255, 255), (30, 104, 172)),
    # The traffic fines: the menu's pictures, the plates and the province keyboard's keys.
    ("icon-choose-tvquery.png", 90, 100, (255, 255, 255), (30, 104, 172)),
    ("icon-choose-tvself.png", 90, 100, (255, 255, 255), (236, 120, 32)),
    ("carNum_Blue.png", 203, 63, (30, 80, 190), (255, 255, 255)),
    ("carNum_Blue_Down.png", 203, 63, (14, 50, 140), (200, 200, 200)),
    ("carNum_Yellow.png", 203, 63, (240, 190, 20), (20, 20, 20)),
    ("carNum_Yellow_Down.png", 203, 63, (200, 150, 10), (60, 60, 60)),
    ("carNum_Normal.png", 203, 63, (240, 240, 240), (30, 104, 172)),
    ("carNum_click.png", 203, 63, (210, 210, 210), (30, 104, 172)),
    # The ticket bill page's pay button (its background is the movie pages' own, below).
    ("yp_order.png", 275, 35, (236, 120, 32), (246, 150, 70)),
    ("yp_order_on.png", 275, 35, (200, 96, 20), (220, 120, 40)),
] + [("TV_Province_%s_%s.png" % (place, look), 99, 43, background, band)
     for place in ("Top_Left", "Top_Right", "Bottom_Left", "Bottom_Right", "Center")
     for look, background, band in (("Plain", (255, 255, 255), (226, 226, 226)), ("Blue", (30, 104, 172), (58, 132, 198)))]


def keypad_keys():
    """The two keypads' keys; the digit pad's normal 0 key is spelled as the keypad asks for it."""
    keys = []
    blue, light = (30, 104, 172), (58, 132, 198)
    grey, white = (226, 226, 226), (255, 255, 255)
    names = ["n_keyboard_%d" % d for d in range(1, 10)] + ["n_keyboard_over", "n_keyboard_x"]
    for name in names:
        keys.append((name + ".png", 106, 40, white, grey))
        keys.append((name + "_hover.png", 106, 40, grey, white))
    keys.append(("n_keyborad_0.png", 106, 40, white, grey))
    keys.append(("n_keyboard_0_hover.png", 106, 40, grey, white))
    safe = ["s_keyboard_%d" % d for d in range(10)] + ["s_keyboard_x", "s_keyboard_c", "s_keyboard_dot",
                                                        "s_keyboard_00"]
    for name in safe:
        keys.append((name + ".png", 64, 40, white, grey))
        keys.append((name + "_hover.png", 64, 40, grey, white))
    for name in ["s_keyboard_dot", "s_keyboard_00"]:
        keys.append((name + "_disable.png", 64, 40, (200, 200, 200), (214, 214, 214)))
    keys.append(("s_keyboard_hide.png", 64, 90, blue, light))
    keys.append(("s_keyboard_hide_hover.png", 64, 90, (14, 70, 124), (30, 92, 150)))
    return keys


# Receipt rows, keypads, small views and form bars.
WIDGETS = [
    ("title-bg.png", 280, 40, (18, 92, 160), (40, 116, 186)),
    ("bill-border.png", 320, 40, (255, 255, 255), (226, 226, 226)),
    ("n_keyboard_bg.png", 320, 216, (210, 210, 210), (226, 226, 226)),
    ("home_icon_dot.png", 6, 6, (200, 200, 200), (200, 200, 200)),
    ("home_icon_dot_selected.png", 6, 6, (30, 104, 172), (30, 104, 172)),
    ("check-off.png", 20, 20, (255, 255, 255), (200, 200, 200)),
    ("check-on.png", 20, 20, (236, 120, 32), (255, 255, 255)),
    ("swiper_expand_up.png", 24, 24, (255, 255, 255), (30, 104, 172)),
    ("swiper_expand_down.png", 24, 24, (30, 104, 172), (255, 255, 255)),
    ("swiper_image.png", 280, 120, (240, 240, 240), (30, 104, 172)),
    ("car_rental_btn.png", 300, 44, (236, 120, 32), (246, 150, 70)),
    ("car_rental_down_btn.png", 300, 44, (196, 92, 18), (214, 116, 44)),
    ("anniu_open.png", 120, 40, (236, 120, 32), (246, 150, 70)),
    ("anniu_attention.png", 120, 40, (30, 104, 172), (58, 132, 198)),
    ("phone.png", 125, 43, (30, 104, 172), (58, 132, 198)),
    ("phone_down.png", 125, 43, (14, 70, 124), (30, 92, 150)),
    ("tmall.png", 125, 43, (236, 120, 32), (246, 150, 70)),
    ("tmall_down.png", 125, 43, (196, 92, 18), (214, 116, 44)),
    ("product.png", 80, 80, (240, 240, 240), (30, 104, 172)),
    ("zmhs_error.png", 150, 140, (255, 255, 255), (200, 200, 200)),
    ("ncc_no_remind.png", 150, 140, (255, 255, 255), (30, 104, 172)),
] + [("wv_%s_%s.png" % (name, state), 44, 44, bg, (255, 255, 255))
     for name in ("left", "right", "renovate", "stop_renovate", "more")
     for state, bg in (("normal", (30, 104, 172)), ("selected", (14, 70, 124)))] + [("%03d.png" % i, 280, 160, (240, 240, 240), (30 + 16 * i, 104, 172)) for i in range(1, 12)] + keypad_keys()

# The mall: the product placeholder, value buttons, the cart button's four looks, its bubble, the
# empty cart, the cart's pay and delete buttons, the list separator and the page pattern.
MALL = [
    ("mall_bk_default.png", 60, 72, (240, 240, 240), (200, 200, 200)),
    ("mall_sku_unselect.png", 40, 30, (255, 255, 255), (226, 226, 226)),
    ("mall_sku_select.png", 40, 30, (220, 40, 40), (236, 90, 90)),
    ("mall_cart_null.png", 25, 25, (30, 104, 172), (255, 255, 255)),
    ("mall_cart_null_down.png", 25, 25, (14, 70, 124), (200, 200, 200)),
    ("mall_cart_not_null.png", 25, 25, (236, 120, 32), (255, 255, 255)),
    ("mall_cart_not_null_down.png", 25, 25, (196, 92, 18), (200, 200, 200)),
    ("mall_badge_bk.png", 20, 20, (220, 40, 40), (220, 40, 40)),
    ("mall_cart_empty.png", 58, 58, (240, 240, 240), (30, 104, 172)),
    ("mall_cart_pay.png", 77, 40, (220, 40, 40), (236, 90, 90)),
    ("mall_cart_pay_down.png", 77, 40, (180, 20, 20), (200, 60, 60)),
    ("mall_cart_del.png", 50, 26, (220, 40, 40), (236, 90, 90)),
    ("mall_cart_del_down.png", 50, 26, (180, 20, 20), (200, 60, 60)),
    ("navbtn-bg.png", 40, 30, (30, 104, 172), (58, 132, 198)),
    ("navbtn-down-bg.png", 40, 30, (14, 70, 124), (30, 92, 150)),
    ("line.png", 320, 1, (220, 220, 220), (220, 220, 220)),
    ("mall_bg.png", 20, 20, (236, 236, 236), (230, 230, 230)),
]

# The records: the picture of an empty trade history.
RECORDS = [
    ("list_bg.png", 150, 140, (255, 255, 255), (200, 200, 200)),
]

# Loans: the entry's logo, a transfer mode's fee-rule button, the bank chooser's marks.
LOANS = [
    ("loan_logo.png", 25, 30, (18, 92, 160), (255, 255, 255)),
    ("help.png", 32, 32, (30, 104, 172), (255, 255, 255)),
    ("check.png", 22, 22, (40, 150, 90), (255, 255, 255)),
    ("uncheck.png", 22, 22, (226, 226, 226), (255, 255, 255)),
]


# The screens' icons, logos, marks and backgrounds the client names (each a plain picture of the
# size it is shown at): the home boxes and the applications list, bank logos, the wallet, the
# mall, the insurer's logo, the empty-list pictures, check marks and buttons.
SCREENS = [
    ("Home_icon_new.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("about-call-btn.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("about-line.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("about-logo.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("arror.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("baotoushangyeyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("bar-bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("beijingnongshangyinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("beijingyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("bg_tab_middle_gray.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    # The insurance detail's tabs: each place, chosen (blue) or not (grey).
    ("bg_tab_middle_blue.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("bg_tab_left_gray.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("bg_tab_left_blue.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("bg_tab_right_gray.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("bg_tab_right_blue.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("bg_wxts.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("bill-border1.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_address.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_gouwuche.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_no_youhuijuan.png", 150, 140, (240, 240, 240), (200, 200, 200)),
    ("blth_order_complete.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_order_in.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_order_undone.png", 30, 30, (40, 150, 90), (90, 180, 130)),
    ("blth_prompt_expect.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_prompt_underway.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("blth_time_line.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("blth_warning.png", 30, 30, (220, 40, 40), (236, 90, 90)),
    ("blth_week_default.png", 30, 30, (240, 240, 240), (200, 200, 200)),
    ("blth_youhuijuan.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("btn-bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("car_rental.jpg", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("change_btn.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("changshayinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("chengdongnongshangyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("dalianyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("delete_btn.png", 30, 30, (220, 40, 40), (236, 90, 90)),
    ("detail-disclosure.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("deyangyinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("dongwanyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("dongyayinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("enchashment_normal.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("enchashment_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("gongshangyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("grayline.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("guangfayinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("guangfayinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("guangzhouyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("half-btn-bg2.png", 129, 41, (240, 240, 240), (200, 200, 200)),
    ("half-btn-down-bg2.png", 129, 41, (14, 70, 124), (30, 92, 150)),
    ("home_bottom_more_bg.png", 80, 58, (240, 240, 240), (200, 200, 200)),
    ("home_bottom_more_change.png", 80, 58, (30, 104, 172), (58, 132, 198)),
    ("home_bottom_more_change_selected.png", 80, 58, (14, 70, 124), (30, 92, 150)),
    ("home_bottom_more_login.png", 80, 58, (30, 104, 172), (58, 132, 198)),
    ("home_bottom_more_login_selected.png", 80, 58, (14, 70, 124), (30, 92, 150)),
    ("home_bottom_more_logout.png", 80, 58, (30, 104, 172), (58, 132, 198)),
    ("home_bottom_more_logout_selected.png", 80, 58, (14, 70, 124), (30, 92, 150)),
] + [("home_bottom_more_%s%s.png" % (item, look), 80, 58, background, band)
     for item in ("information", "suggest", "update", "open", "follow", "about")
     for look, background, band in (("", (30, 104, 172), (58, 132, 198)), ("_selected", (14, 70, 124), (30, 92, 150)))
] + [
    # The home screen's bars: the four tabs at the bottom and the four buttons at the top.
] + [("%s_%s.png" % (name, look), 80, height, background, band)
     for name, height in (("my_card", 58), ("tel_bank", 58), ("life_assistant", 58), ("my_wallet", 58),
                          ("my_favorite", 40), ("nuvexa_mall", 40), ("message", 40), ("more", 40))
     for look, background, band in (("normal", (30, 104, 172), (58, 132, 198)), ("selected", (14, 70, 124), (30, 92, 150)))
] + [
    # The top bar's background and its highlight, both laid as patterns.
    ("top_navigation_normal.png", 320, 40, (30, 104, 172), (58, 132, 198)),
    ("top_navigation_selected.png", 80, 40, (14, 70, 124), (30, 92, 150)),
    ("home_icon_add.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_bill_staging.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_card_payments.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_collection.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_deal.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_df.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_game_recharge.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_jfgj.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_loan.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_lottery.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_lumo_area.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_map.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_movie.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_payment.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_payment_management.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_preferential.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_recharge.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_recharge_phone.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_repayment_reminder.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_rqf.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_sf.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_sjhhk.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_sys.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_szzc.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_tpybx.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_traffic_fine.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_transfer.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_txf.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_txfu.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_yecx.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_zdhfk.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("home_icon_zfbfk.png", 60, 60, (30, 104, 172), (58, 132, 198)),
    ("huaqiyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("huaxiayinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("ic_yes.png", 30, 30, (40, 150, 90), (90, 180, 130)),
    ("icon-bg-blue.png", 60, 60, (240, 240, 240), (200, 200, 200)),
    ("icon-bg-green.png", 60, 60, (40, 150, 90), (90, 180, 130)),
    ("icon-bg-orange.png", 60, 60, (236, 120, 32), (246, 150, 70)),
    ("icon-bg-orange2.png", 60, 60, (236, 120, 32), (246, 150, 70)),
    ("icon_address_book.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_bonus.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_bxzq.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_cftcz.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_communication.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_coupon.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_cxzq.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_electricity.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_gas.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_my_account_balance.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_no_card.png", 30, 30, (240, 240, 240), (200, 200, 200)),
    ("icon_no_card_selected.png", 30, 30, (200, 200, 200), (160, 160, 160)),
    ("icon_payment.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_payment_records.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_r.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_recharge.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_water.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_zfbfk.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("icon_zhzc.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("insurance_default.png", 30, 30, (240, 240, 240), (200, 200, 200)),
    ("jiangsuyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("jiaotongyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("login.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("logo_bx_tpy.png", 300, 60, (30, 104, 172), (58, 132, 198)),
    ("mall_badge_count.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("mall_editAndAdd.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("mall_editAndAdd_down.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("mall_page_dot_on.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("mall_page_dot_over.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("mianyangshishangyeyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("my_account.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("nanchangyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("nanjingyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("ncc_no_card.png", 150, 140, (240, 240, 240), (200, 200, 200)),
    ("ningboyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("no_news.png", 150, 140, (240, 240, 240), (200, 200, 200)),
    ("password_management.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("pay-done.png", 30, 30, (40, 150, 90), (90, 180, 130)),
    ("pay-error.png", 30, 30, (220, 40, 40), (236, 90, 90)),
    ("personal_settings.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("pic.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("picb.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("pinganyinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("pinganyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("point_out.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("pudongfazhanyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("pufayinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("quanzhouyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("r_add_card_pressed.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("reacquire_btn.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("recharge_normal.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("recharge_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("remind.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("reswipe-btn.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("second_icon_bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("second_icon_blth.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_cftcz.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_cp.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_deal.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_df.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_dyp.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_hdk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_jfbl.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_jfgj.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_new.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_payment.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_payment_management.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_recharge.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_repayment_reminder.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_rqf.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_sf.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_sjcz.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_sjhhk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_sys.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_szzc.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_tpybx.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_txf.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_txfw.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_update.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_vornzq.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_wddt.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_wysk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_xykhk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_yecx.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_yxczk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zdfq.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zdhfk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zfbcz.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zfbfk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zhzc.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("second_icon_zzhk.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("sel_btn.png", 30, 30, (40, 150, 90), (90, 180, 130)),
    ("sel_btn_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("shanghaiyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("shenzhenfazhanyinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("shenzhenfazhanyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("swipe-alert.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("swipe-error.png", 30, 30, (220, 40, 40), (236, 90, 90)),
    ("sys_wireframe.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("taizhouyinhang.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("tiny_btn_blue.png", 60, 30, (30, 104, 172), (58, 132, 198)),
    ("tiny_btn_blue_press.png", 60, 30, (30, 104, 172), (58, 132, 198)),
    ("tips-bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("transfer_normal.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("transfer_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("unselected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("w_add_card_normal.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("w_add_card_pressed.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("w_left_icon_app.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_icon_message.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_icon_more.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_icon_query.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_item_bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("w_left_item_normal.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_item_pressed.png", 40, 40, (14, 70, 124), (30, 92, 150)),
    ("w_left_message_num_bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("w_left_message_read.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_message_unread.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_left_top_bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("w_left_top_logo.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("w_no_bonus.png", 150, 140, (240, 240, 240), (200, 200, 200)),
    ("w_no_records.png", 150, 140, (240, 240, 240), (200, 200, 200)),
    ("w_payment_bonuses_lottery_bg.png", 40, 40, (240, 240, 240), (200, 200, 200)),
    ("w_payment_icon_bonus.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("w_payment_icon_card.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    # The pay mode's header while its part is open: the same mark, darker.
    ("w_payment_icon_bonus_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("w_payment_icon_card_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("w_payment_wallet_arrow_normal.png", 30, 30, (30, 104, 172), (58, 132, 198)),
    ("w_payment_wallet_arrow_selected.png", 30, 30, (14, 70, 124), (30, 92, 150)),
    ("wenzhouyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("xingyeyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhaoshangyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguogongshangyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguoguangdayinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguojiansheyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguominshengyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguonongyeyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguoyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongguoyouzhengchuxuyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongqingyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
    ("zhongxinyinxing.png", 40, 40, (30, 104, 172), (58, 132, 198)),
]

# The lottery: each game's icon, its name as a picture and its page's banner.
LOTTERY = [
    ("colorBall.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("daletou.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("dlt_str.png", 60, 20, (255, 255, 255), (220, 40, 40)),
    ("icon_fucai.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("icon_fucai_txt.png", 60, 20, (255, 255, 255), (220, 40, 40)),
    ("icon_jczq.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("icon_jczq_txt.png", 60, 20, (255, 255, 255), (220, 40, 40)),
    ("icon_pailie3.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("icon_pailie3_txt.png", 60, 20, (255, 255, 255), (220, 40, 40)),
    ("icon_shishicai.png", 50, 50, (220, 40, 40), (236, 90, 90)),
    ("icon_shishicai_txt.png", 60, 20, (255, 255, 255), (220, 40, 40)),
    ("k_11x5_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_pl5_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_qlc_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_qxc_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_r9_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_sf_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("k_ssc_bg.png", 320, 60, (236, 120, 32), (246, 150, 70)),
    ("ssq_str.png", 60, 20, (255, 255, 255), (220, 40, 40)),
]

# The lottery's frame: the root's tab bar and buttons, the hall's notice bar and count-down
# panel, the lottery background and the row panels.
LOTTERY_FRAME = [
    ("340x49.png", 320, 49, (0, 110, 173), (20, 130, 193)),
    ("btn1_0.png", 80, 49, (0, 110, 173), (255, 255, 255)),
    ("btn1_1.png", 80, 49, (236, 120, 32), (255, 255, 255)),
    ("btn2_0.png", 80, 49, (0, 110, 173), (255, 255, 255)),
    ("btn2_1.png", 80, 49, (236, 120, 32), (255, 255, 255)),
    ("btn3_0.png", 80, 49, (0, 110, 173), (255, 255, 255)),
    ("btn3_1.png", 80, 49, (236, 120, 32), (255, 255, 255)),
    ("btn4_0.png", 80, 49, (0, 110, 173), (255, 255, 255)),
    ("btn4_1.png", 80, 49, (236, 120, 32), (255, 255, 255)),
    ("background_blue_640.png", 320, 480, (214, 232, 246), (224, 238, 250)),
    ("msgBG.png", 304, 36, (255, 255, 255), (240, 240, 240)),
    ("icon_msg.png", 24, 20, (236, 120, 32), (255, 255, 255)),
    ("Buy0.png", 304, 90, (255, 255, 255), (246, 246, 246)),
    ("Buy1.png", 304, 90, (226, 226, 226), (236, 236, 236)),
    ("jieshitime.png", 155, 30, (240, 240, 240), (250, 250, 250)),
]

# The lottery's widgets: the digit ball, the bet rows' separators and delete controls.
LOTTERY_WIDGETS = [
    ("expand.png", 12, 12, (120, 120, 120), (255, 255, 255)),
    ("Close1.png", 17, 17, (120, 120, 120), (255, 255, 255)),
    ("gray_ball.png", 30, 32, (200, 200, 200), (226, 226, 226)),
    ("red_ball.png", 30, 32, (220, 40, 40), (236, 90, 90)),
    ("ball_blue.png", 25, 28, (30, 104, 172), (58, 132, 198)),
    ("help_daigou.png", 20, 20, (236, 120, 32), (255, 255, 255)),
    ("help_hemai.png", 20, 20, (30, 104, 172), (255, 255, 255)),
    ("help_account_icon.png", 20, 20, (40, 150, 90), (255, 255, 255)),
    ("help_charge.png", 20, 20, (220, 40, 40), (255, 255, 255)),
    ("help_duijiang.png", 20, 20, (150, 60, 140), (255, 255, 255)),
    ("rule.png", 20, 20, (120, 120, 120), (255, 255, 255)),
    ("40x40.png", 30, 30, (236, 120, 32), (255, 255, 255)),
    ("take_money.png", 30, 30, (30, 104, 172), (255, 255, 255)),
    ("account_detail_img.png", 30, 30, (40, 150, 90), (255, 255, 255)),
    ("buy_record.png", 30, 30, (220, 40, 40), (255, 255, 255)),
    ("small_icon_help.png", 20, 20, (30, 104, 172), (255, 255, 255)),
    ("small_icon_settings.png", 20, 20, (120, 120, 120), (255, 255, 255)),
    ("icon_send_lottery.png", 20, 20, (220, 40, 40), (255, 255, 255)),
    ("small_icon_feedback.png", 20, 20, (40, 150, 90), (255, 255, 255)),
    ("small_icon_about.png", 20, 20, (30, 104, 172), (255, 255, 255)),
    ("jvq_tell.png", 25, 18, (40, 150, 90), (255, 255, 255)),
    ("small_icon_alipay_safe.png", 20, 20, (30, 104, 172), (255, 255, 255)),
    ("small_icon_kjpay.png", 20, 20, (236, 120, 32), (255, 255, 255)),
    ("small_icon_histroy.png", 20, 20, (120, 120, 120), (255, 255, 255)),
    ("提交信息.png", 30, 30, (236, 120, 32), (255, 255, 255)),
    ("small_icon_email.png", 25, 18, (236, 120, 32), (255, 255, 255)),
    ("small_icon_internet.png", 25, 18, (30, 104, 172), (255, 255, 255)),
    ("qq.png", 22, 20, (20, 20, 20), (255, 255, 255)),
    ("remind.png", 20, 20, (236, 120, 32), (255, 255, 255)),
    ("remember.png", 18, 18, (255, 255, 255), (200, 200, 200)),
    ("rememberBtn.png", 18, 18, (30, 104, 172), (255, 255, 255)),
    ("denglu.png", 50, 25, (236, 120, 32), (246, 150, 70)),
    ("radio_bg_d.png", 32, 32, (255, 255, 255), (200, 200, 200)),
    ("radio_bg_s.png", 32, 32, (30, 104, 172), (255, 255, 255)),
    ("content_line.png", 253, 1, (220, 220, 220), (220, 220, 220)),
    ("dfd-1_17_03.png", 302, 7, (226, 226, 226), (200, 200, 200)),
    ("list_delete.png", 20, 20, (220, 40, 40), (255, 255, 255)),
    ("list_delete_srue.png", 20, 20, (150, 20, 20), (255, 255, 255)),
    ("blue_button.png", 50, 25, (30, 104, 172), (58, 132, 198)),
]

# The double-colour ball's picking screen and bet list: the bars, the buttons and
# the bottom bar's icons, the list's frame edges, the multiple and chase controls, the check box.
LOTTERY_COLOR_BALL = [
    ("background_bluebar_640.png", 320, 18, (0, 110, 173), (20, 130, 193)),
    ("denglu.png", 70, 25, (220, 40, 40), (236, 90, 90)),
    ("denglubtn.png", 70, 25, (180, 20, 20), (200, 60, 60)),
    ("blue_button_s.png", 70, 25, (14, 70, 124), (30, 92, 150)),
    ("return_img.png", 20, 25, (0, 110, 173), (255, 255, 255)),
    ("shuangseqiu_random.png", 20, 25, (0, 110, 173), (255, 255, 255)),
    ("shuangseqiu_queren.png", 20, 25, (0, 110, 173), (255, 255, 255)),
    ("shuangseqiu_delete.png", 20, 25, (0, 110, 173), (255, 255, 255)),
    ("dfd-1_17_01.png", 300, 8, (255, 255, 255), (226, 226, 226)),
    ("145x25-1.png", 145, 25, (240, 240, 240), (220, 220, 220)),
    ("145x25-2.png", 145, 25, (240, 240, 240), (220, 220, 220)),
    ("beitou.9.png", 45, 23, (240, 240, 240), (226, 226, 226)),
    ("bet_record_select.9.png", 45, 23, (255, 255, 255), (200, 200, 200)),
    ("check_box_unselected.png", 20, 20, (255, 255, 255), (200, 200, 200)),
    ("check_box_selected.png", 20, 20, (0, 110, 173), (255, 255, 255)),
    ("little_sanjiao.png", 10, 10, (0, 110, 173), (0, 110, 173)),
    ("syxw_countdown_bg.9.png", 310, 75, (255, 255, 255), (226, 226, 226)),
    ("syxw_newest_open_d.png", 60, 57, (236, 120, 32), (246, 150, 70)),
    ("syxw_issue_bg.9.png", 90, 40, (240, 240, 240), (220, 220, 220)),
    ("syxw_time_bg.9.png", 90, 50, (240, 240, 240), (220, 220, 220)),
]

# The scheme rows and the bet detail: the rows' backgrounds, the detail's cards.
LOTTERY_SCHEMES = [
    ("cell_gd_bg.png", 290, 40, (255, 255, 255), (240, 240, 240)),
    ("dfd-1_17_02.png", 293, 8, (255, 255, 255), (240, 240, 240)),
    ("catchNumDetail_zhaitiao.png", 300, 65, (255, 255, 255), (246, 246, 246)),
    ("catchNumDetail_kuantiao.png", 300, 158, (255, 255, 255), (246, 246, 246)),
]

# The football bet list: the banker marks, the pass types' radio marks and their locked look.
LOTTERY_FOOTBALL_BETS = [
    ("huidan.png", 25, 25, (200, 200, 200), (255, 255, 255)),
    ("hongdan.png", 25, 25, (220, 40, 40), (255, 255, 255)),
    ("jvq_radio_bg_r.png", 25, 25, (255, 255, 255), (200, 200, 200)),
    ("jvq_radio_bg_s.png", 25, 25, (0, 110, 173), (255, 255, 255)),
    ("check_box_white.png", 25, 25, (240, 240, 240), (240, 240, 240)),
]

# The lottery's announcements: the list's title picture, the page's title, background and back.
# The football match days and match selection: the three plays, the day headers
# and their disclosure marks, a match row's logo placeholder and its outcome buttons.
LOTTERY_FOOTBALL = [
    ("bdrq.png", 80, 80, (0, 110, 173), (255, 255, 255)),
    ("bdbf.png", 80, 80, (40, 150, 90), (255, 255, 255)),
    ("bdjq.png", 80, 80, (236, 120, 32), (255, 255, 255)),
    ("header_section_bg.png", 320, 31, (226, 232, 240), (210, 218, 228)),
    ("section_close.png", 12, 12, (120, 120, 120), (255, 255, 255)),
    ("section_open.png", 12, 12, (0, 110, 173), (255, 255, 255)),
    ("placeholder.png", 40, 40, (230, 230, 230), (200, 200, 200)),
    ("jc_select_item_result_bg_n.9.png", 65, 30, (255, 255, 255), (240, 240, 240)),
    ("jc_select_item_result_bg_s.9.png", 65, 30, (220, 40, 40), (200, 30, 30)),
]

LOTTERY_ANNOUNCEMENTS = [
    ("broad.png", 42, 20, (0, 110, 173), (255, 255, 255)),
    ("broadinfo.png", 86, 21, (0, 110, 173), (255, 255, 255)),
    ("bg.png", 32, 32, (236, 236, 236), (226, 226, 226)),
    ("back.png", 46, 21, (0, 110, 173), (58, 132, 198)),
]

# The fines' order and payment screens: the two-half tab control, the violation rows' index badge
# and disabled tick, an address's edit button and a paid order's badge.
FINES_ORDERS = [
    ("TV_seg_left_down.png", 100, 27, (30, 104, 172), (58, 132, 198)),
    ("TV_seg_left_plain.png", 100, 27, (240, 240, 240), (200, 200, 200)),
    ("TV_seg_right_down.png", 100, 27, (30, 104, 172), (58, 132, 198)),
    ("TV_seg_right_plain.png", 100, 27, (240, 240, 240), (200, 200, 200)),
    ("trafic_violation_index.png", 25, 25, (236, 120, 32), (246, 150, 70)),
    ("check_diable.png", 21, 21, (200, 200, 200), (214, 214, 214)),
    ("TV_Email_Edit.png", 50, 20, (30, 104, 172), (58, 132, 198)),
    ("TV_orders_cellNum.png", 30, 30, (220, 40, 40), (236, 90, 90)),
]


# The movie feature's home, tool bar, lists and film page.
MOVIE = [
    ("yp_background.png", 320, 480, (29, 29, 29), (40, 40, 40)),
    ("yp_scroll_title_bg.png", 320, 40, (20, 20, 20), (60, 60, 60)),
    ("yp_index_buy.png", 80, 40, (236, 120, 32), (246, 150, 70)),
    ("yp_index_buy_on.png", 80, 40, (200, 90, 20), (236, 120, 32)),
    ("yp_mode_view.png", 45, 30, (30, 104, 172), (255, 255, 255)),
    ("yp_mode_list.png", 45, 30, (30, 104, 172), (200, 200, 200)),
    ("yp_ticket_movie.png", 107, 48, (40, 40, 40), (90, 90, 90)),
    ("yp_ticket_movie_on.png", 107, 48, (2, 147, 212), (90, 180, 230)),
    ("yp_ticket_cinema.png", 106, 48, (40, 40, 40), (90, 90, 90)),
    ("yp_ticket_cinema_on.png", 106, 48, (2, 147, 212), (90, 180, 230)),
    ("yp_ticket_my.png", 107, 48, (40, 40, 40), (90, 90, 90)),
    ("yp_ticket_my_on.png", 107, 48, (2, 147, 212), (90, 180, 230)),
    ("yp_default_index_view.png", 320, 416, (50, 50, 50), (80, 80, 80)),
    ("yp_default_list_view.png", 54, 82, (50, 50, 50), (80, 80, 80)),
    ("yp_default_detail_view.png", 112, 168, (50, 50, 50), (80, 80, 80)),
    ("yp_buy.png", 50, 26, (236, 120, 32), (246, 150, 70)),
    ("yp_buy_on.png", 50, 26, (200, 90, 20), (236, 120, 32)),
    ("yp_deepline.png", 130, 1, (2, 147, 212), (2, 147, 212)),
    ("yp_content_buy.png", 108, 34, (236, 120, 32), (246, 150, 70)),
    ("yp_content_buy_on.png", 108, 34, (200, 90, 20), (236, 120, 32)),
    ("yp_content_bg.png", 320, 300, (35, 35, 35), (45, 45, 45)),
    ("yp_content.png", 280, 525, (60, 60, 60), (70, 70, 70)),
    ("yp_select.png", 15, 15, (120, 120, 120), (200, 200, 200)),
    ("yp_select_on.png", 15, 15, (2, 147, 212), (200, 200, 200)),
    ("yp_ciname_bg.png", 320, 55, (45, 45, 45), (60, 60, 60)),
    ("yp_ciname_on.png", 320, 84, (55, 55, 55), (70, 70, 70)),
    ("yp_map.png", 14, 20, (220, 40, 40), (255, 255, 255)),
    ("yp_tel.png", 15, 17, (40, 150, 90), (255, 255, 255)),
    ("yp_right.png", 7, 9, (200, 200, 200), (255, 255, 255)),
    ("yp_tab.png", 85, 30, (2, 147, 212), (90, 180, 230)),
    ("yp_tab_on.png", 85, 30, (60, 60, 60), (90, 90, 90)),
    ("yp_list.png", 320, 55, (35, 35, 35), (50, 50, 50)),
    ("yp_list_on.png", 320, 55, (60, 60, 60), (80, 80, 80)),
    ("yp_show_bg.png", 320, 215, (25, 25, 25), (45, 45, 45)),
    ("yp_order_bg.png", 320, 14, (20, 20, 20), (60, 60, 60)),
]

# The lottery's pop-ups: the play-way buttons and the shake hint bar.
LOTTERY_PICKERS = [
    ("gp_playway_btn_n.png", 66, 40, (255, 255, 255), (236, 236, 236)),
    ("gp_playway_btn_h.png", 66, 40, (0, 110, 173), (20, 130, 193)),
    ("shake.png", 235, 30, (255, 250, 230), (250, 240, 210)),
    ("explain0.png", 70, 30, (255, 255, 255), (236, 236, 236)),
    ("explain1.png", 70, 30, (226, 226, 226), (210, 210, 210)),
    # The shake hint's moving picture is shown still: its first frame, PNG data under its name.
    ("rock2.gif", 23, 23, (236, 120, 32), (255, 255, 255)),
]


def at_both_scales(table):
    for name, w, h, bg, band in table:
        stem, ext = os.path.splitext(name)
        yield name, w, h, bg, band
        yield stem + "@2x" + ext, w * 2, h * 2, bg, band


def png(width, height, bg, band):
    rows = []
    top, bottom = height * 2 // 5, height * 3 // 5
    for y in range(height):
        colour = band if top <= y < bottom else bg
        rows.append(b"\x00" + bytes(colour) * width)
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, w, h, bg, band in PICTURES + list(at_both_scales(CONTROLS)) + list(at_both_scales(WIDGETS)) + list(at_both_scales(MALL)) + list(at_both_scales(RECORDS)) + list(at_both_scales(LOANS)) + list(at_both_scales(SCREENS)) + list(at_both_scales(LOTTERY)) + list(at_both_scales(LOTTERY_FRAME)) + list(at_both_scales(LOTTERY_WIDGETS)) + list(at_both_scales(FINES_ORDERS)) + list(at_both_scales(MOVIE)):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(w, h, bg, band))
    for name, w, h, bg, band in list(at_both_scales(LOTTERY_COLOR_BALL)) + list(at_both_scales(LOTTERY_SCHEMES)) + list(at_both_scales(LOTTERY_FOOTBALL_BETS)) + list(at_both_scales(LOTTERY_ANNOUNCEMENTS)):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(w, h, bg, band))
    for name, w, h, bg, band in at_both_scales(LOTTERY_PICKERS):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(w, h, bg, band))
    for name, w, h, bg, band in at_both_scales(LOTTERY_FOOTBALL):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png(w, h, bg, band))
    return 0


if __name__ == "__main__":
    sys.exit(main())
