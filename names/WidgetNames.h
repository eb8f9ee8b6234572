// The widget names of the layouts with their fixed ids, and the program's
// resource names. The event maps compare senders' names with WidgetNames
// members (exactly, letter case included); start-up hands the named-id
// table to the window kit, which gives every widget so named its id. Plain
// data that uses nothing of ours, so every layer that names widgets can.
#pragma once

namespace names {

// One entry of the named-id table: a widget name and its fixed id.
struct NamedId {
  const char16_t* name;
  int id;
};

// One pointer per entry of the named-id table, in table order; each points
// at that entry's name.
struct WidgetNamesTable {
  const char16_t* _name_start;
  const char16_t* bg_head;
  const char16_t* bg_mask;
  const char16_t* bg_mclv;
  const char16_t* btn_add_dir;
  const char16_t* btn_add_file;
  const char16_t* btn_add_template;
  const char16_t* btn_back_welcome;
  const char16_t* btn_batch_cancel;
  const char16_t* btn_batch_trans;
  const char16_t* btn_cancel;
  const char16_t* btn_close;
  const char16_t* btn_config;
  const char16_t* btn_customer;
  const char16_t* btn_customer_service;
  const char16_t* btn_del;
  const char16_t* btn_del_all;
  const char16_t* btn_dir;
  const char16_t* btn_dir_dark;
  const char16_t* btn_excel_to_vcf;
  const char16_t* btn_export_dir;
  const char16_t* btn_fail_cutomer;
  const char16_t* btn_flush;
  const char16_t* btn_max;
  const char16_t* btn_menu;
  const char16_t* btn_min;
  const char16_t* btn_no;
  const char16_t* btn_ok;
  const char16_t* btn_open_export_dir;
  const char16_t* btn_outset_close;
  const char16_t* btn_question;
  const char16_t* btn_reselect;
  const char16_t* btn_restart;
  const char16_t* btn_restore;
  const char16_t* btn_save_config;
  const char16_t* btn_sider_excel_to_vcf;
  const char16_t* btn_sider_txt_to_vcf;
  const char16_t* btn_sider_vcf_to_excel;
  const char16_t* btn_sign;
  const char16_t* btn_start;
  const char16_t* btn_switch;
  const char16_t* btn_tutorial;
  const char16_t* btn_txt_to_vcf;
  const char16_t* btn_update;
  const char16_t* btn_vcf_to_excel;
  const char16_t* btn_web;
  const char16_t* caption_text;
  const char16_t* caption_wke;
  const char16_t* cbx_card_version;
  const char16_t* cbx_delimiter_type;
  const char16_t* cbx_encoding;
  const char16_t* cbx_outExt;
  const char16_t* cbx_out_file_path;
  const char16_t* cbx_out_type;
  const char16_t* cbx_type;
  const char16_t* check;
  const char16_t* check_adr;
  const char16_t* check_all;
  const char16_t* check_bday;
  const char16_t* check_combine;
  const char16_t* check_email;
  const char16_t* check_family_name;
  const char16_t* check_full_name;
  const char16_t* check_given_name;
  const char16_t* check_google;
  const char16_t* check_header;
  const char16_t* check_icq;
  const char16_t* check_msn;
  const char16_t* check_nick_name;
  const char16_t* check_note;
  const char16_t* check_organize;
  const char16_t* check_qq;
  const char16_t* check_skype;
  const char16_t* check_tel;
  const char16_t* check_tile;
  const char16_t* check_url;
  const char16_t* check_yahoo;
  const char16_t* col1;
  const char16_t* col2;
  const char16_t* col3;
  const char16_t* col4;
  const char16_t* col5;
  const char16_t* col_data;
  const char16_t* company;
  const char16_t* customer;
  const char16_t* edit_delimiter;
  const char16_t* edit_row;
  const char16_t* edit_txt;
  const char16_t* file_name;
  const char16_t* file_size;
  const char16_t* image;
  const char16_t* img;
  const char16_t* imgLogo;
  const char16_t* img_head;
  const char16_t* img_header;
  const char16_t* img_icon;
  const char16_t* img_sad;
  const char16_t* img_smile;
  const char16_t* img_tip;
  const char16_t* lv;
  const char16_t* lv_col_data;
  const char16_t* lv_failed;
  const char16_t* lv_filter;
  const char16_t* mainArea;
  const char16_t* mclv_file;
  const char16_t* other_to_vcf_config_area;
  const char16_t* page_excel_to_vcf;
  const char16_t* page_main;
  const char16_t* page_txt_to_vcf;
  const char16_t* page_vcf_to_excel;
  const char16_t* page_welcome;
  const char16_t* part_bottom;
  const char16_t* part_caption;
  const char16_t* part_drop_file;
  const char16_t* part_file_list;
  const char16_t* part_file_operation;
  const char16_t* part_lv;
  const char16_t* part_progress;
  const char16_t* part_row2_excel;
  const char16_t* part_row2_txt;
  const char16_t* part_selected_template;
  const char16_t* part_unselected_template;
  const char16_t* progress;
  const char16_t* progress_info;
  const char16_t* progress_pending;
  const char16_t* red_point;
  const char16_t* text_file_path;
  const char16_t* text_header;
  const char16_t* text_message;
  const char16_t* text_process;
  const char16_t* text_title;
  const char16_t* tip;
  const char16_t* title;
  const char16_t* title_name;
  const char16_t* tray_ui;
  const char16_t* txt;
  const char16_t* txt_file_name;
  const char16_t* txt_id;
  const char16_t* txt_nickname;
  const char16_t* txt_pre;
  const char16_t* txt_process;
  const char16_t* txt_progress;
  const char16_t* txt_ratio;
  const char16_t* txt_tip;
  const char16_t* txt_tip1;
  const char16_t* ui_ad;
  const char16_t* version;
  const char16_t* website;
  const char16_t* window_bottom;
  const char16_t* wke_test;
  const char16_t* wnd_bkgnd;
  const char16_t* wnd_content;
  const char16_t* wnd_error;
  const char16_t* wnd_loading;
  const char16_t* wnd_root;
  const char16_t* wnd_tip;
};

extern const WidgetNamesTable WidgetNames;

// The named-id table: sorted by name (code-unit order), first entry
// _name_start 65535, widget ids from 65536.
const NamedId* NamedIdTable();
int NamedIdCount();

}  // namespace names
