#pragma once

#include <QString>
#include <QStringList>

namespace fidario
{

// The state every screen shares, owned by the main window. Field names follow the program's
// own naming; values are the start values.
struct SharedState {
    // Database paths.
    QString v_caminho_app;
    QString v_caminho_db;
    QString v_const_bd;
    QString v_const_bd_vrs_ant;

    // The four index pages, kept with the text-size placeholder in them.
    QString v_html_indice;
    QString v_html_indice_geral;
    QString v_html_indice_analitico;
    QString v_html_indice_liturgico;

    QString v_ind_tela_ini = QStringLiteral("I");
    QString v_localizador_ind;
    QString v_id_loc_ultimo_lido;
    bool v_pos_marca_leitura = false;
    bool v_exec_click_windows = false;
    int v_exec_click_windows_cont = 0;
    QStringList v_array_filtro_letra;
    QString v_ano_lit_atual;

    // Text size: pages in em, its text form, and the point offset of labels.
    double v_tam_letra_web = 1.0;
    QString v_tam_letra_web_str = QStringLiteral("1");
    int v_tam_letra = 0;

    QString v_emulador_ie =
        QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />");
    QString v_inicio_pesq;
    QString v_inicio_pesq_vendo_dica;

    bool v_exec_proc = false;

    // Screens.
    QString v_frm_Tp;
    QString v_frm_tp_ant;
    QString v_frm_Tp_origem;
    QString v_frm_Tp_det_ac_click;
    QString v_form;

    // Return guards: links are acted on only while a guard reads "OK".
    QString v_Volta_Pra_Princ = QStringLiteral("OK");
    QString v_Volta_Pra_Det = QStringLiteral("OK");
    QString v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("OK");

    // Last keys asked for and last pages built, by screen.
    QString v_url;
    QString v_url_tela_ind_ult_cons;
    QString v_url_det_ultima_cons;
    QString v_url_det_pesq_ultima_cons;
    QString v_url_det_leit_int_ultima_cons;
    QString v_url_det_cont_leit_ultima_cons;
    QString v_html_tela_ind_ultima_cons;
    QString v_html_det_ultima_cons;
    QString v_html_det_pesq_ultima_cons;
    QString v_html_det_leit_int_ultima_cons;
    QString v_html_det_cont_leit_ultima_cons;

    QString v_ind;
    QString v_tp_ind_orig;

    // Continued and integral reading.
    QString v_numero_cont_leit_mrc;
    QString v_numero_cont_leit_int;
    QString v_Ultimo_Num_Leit_Marcada;
    QString v_url_cont_leit;
    QString v_ind_cont_leit;
    bool v_exec_cont_leit = false;
    QString v_fecha_frm_atual_cont_leit;
    // The liturgical (ANO TMP DIA) and analytic (TEM STE) fields of the entry on view, carried
    // by the integral-reading links of its page; "00000" where the kind has none.
    QString v_cod_ano = QStringLiteral("00000");
    QString v_cod_tmp = QStringLiteral("00000");
    QString v_cod_dia = QStringLiteral("00000");
    QString v_cod_tem = QStringLiteral("00000");
    QString v_cod_ste = QStringLiteral("00000");

    // Feature switches ("1" on) and the switch-event guard.
    QString v_hab_marca_texto = QStringLiteral("0");
    QString v_hab_cad_assunto = QStringLiteral("0");
    bool v_ajusta_Switch = true;

    // Subject list state.
    int v_load_Assunto = -1;
    bool v_exec_fav_na_load_ass = false;
    bool v_fecha_nt = false;
    QString v_Num_Lista_Ass;
    QStringList v_array_ass_filtro;

    // Search.
    bool v_realcar = true;
    bool v_pesq_cntx = true;
    bool v_pesq_realizada = false;
    QString v_texto_url_aux;

    bool v_android_ou_mac = false;
};

} // namespace fidario
