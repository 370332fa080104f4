#!/usr/bin/env python3
# Writes the fixtures of "tl/bloc/app|liste" (listesOnglets, listesNoms, listesLibelles,
# listesHorodatage): 40 products in the three families of the "Familles Produits" list, two in the trash, 38 sold online, stamped in November and December 2026; 30
# invoices (one without a code), 12 quotes, 8 discount rules (one expired), 7 editorial pages, 8
# orders and their lines. The tabs written by hand (films, carriers, agenda, after-sales) are kept.
import json, random, os
ici = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
random.seed(5)
rows = []
# References typed by hand, which the after-sales lookups read; the others are the codes.
references = {1: "ÉCRAN-15", 2: "IMP-200", 3: "imp-200"}
for i in range(1, 41):
    code = ("x" if i in (7, 23) else "") + "P%04d" % i
    mois = 11 if i <= 30 else 12
    jour = 1 + (i % 28) if mois == 11 else 1 + (i - 30)
    prix = round(random.uniform(1, 500), 2)
    rows.append({"Id": i, "Code": code, "Référence": references.get(i, "P%04d" % i),
                 "Désignation": "Produit n°%d" % i,
                 "Prix": prix, "Prix Vente HT": prix, "Prix Vente TTC": round(prix * 1.2, 2),
                 "Stock": random.randint(0, 90),
                 "En vente": i % 3 != 0, "Remarque": None if i % 4 else "à revoir",
                 "Id Fournisseur": 100 + i % 3, "Famille": 1 + i % 3,
                 "Modification": "2026%02d%02d%02d0000" % (mois, jour, 8 + i % 10),
                 "Données": {"Couleur": random.choice(["Rouge", "Vert", "Bleu"]), "Poids": i * 10},
                 # Sold online, all but the last two: the tab's "En ligne" filter is on by default.
                 "Online": i <= 38})
def ecrire(nom, valeur):
    with open(os.path.join(ici, nom + ".json"), "w") as f:
        json.dump(valeur, f, ensure_ascii=False, indent=1)
# The other tabs draw from a generator of their own, so the products above never change.
autre = random.Random(13)
clients = [{"Id": 200 + i, "Nom": n} for i, n in enumerate(
    ["Boulangerie Mercier", "Garage Rolland", "Éditions Vasseur", "Pharmacie Caron",
     "Hôtel des Pins", "Café Lambert"])]
def document(prefixe, i, base):
    jour = 1 + i % 28
    mois = 10 + i % 3
    ht = round(autre.uniform(20, 4000), 2)
    return {"Id": base + i, "Code": "%s%05d" % (prefixe, base + i), "Numéro": base + i,
            "Date": "2026-%02d-%02d" % (mois, jour), "Id Client": clients[i % 6]["Id"],
            "Référence Client": autre.choice(["Maintenance annuelle", "Fournitures de bureau",
                                              "Étude préalable", "Réparation vitrine",
                                              "Livraison pain"]),
            "Montant HT": ht, "Montant TTC": round(ht * 1.2, 2), "Marge": round(ht * 0.3, 2),
            "Solde": 0 if i % 3 else round(ht * 1.2, 2), "Etat": "",
            "Echéance": "2027-01-%02d" % jour,
            "Modification": "2026%02d%02d%02d0000" % (mois, jour, 8 + i % 10)}
factures = [document("F", i, 800) for i in range(1, 31)]
factures[4]["Code"] = ""  # a row the server never coded
devis = [document("D", i, 500) for i in range(1, 13)]
devis[0]["Référence Client"] = "Atelier Morin"      # 2 November: before the last 30 days
devis[1]["Référence Client"] = "Chantier Beaulieu"  # 3 December
remises = [{"Id": 900 + i, "Code": "R%03d" % i, "Référence": "R%03d" % i,
            "Libellé": "Remise %d" % i, "Taux": 5 * i, "Ordre": 13 - i,
            "Non cumulable": i % 2 == 0, "Date Début": "2026-01-01", "Date Fin": "2026-12-31" if i != 3 else "2025-06-30",
            "Modification": "2026120%d090000" % (1 + i % 9)} for i in range(1, 8)]
redactionnels = []
for i, (titre, menu, online, typ, cat) in enumerate([
        ("Accueil", "Accueil", True, "", 0), ("Nos produits", "Produits", True, "", 0),
        ("Mentions légales", "", True, "", 0), ("Lettre de décembre", "", False, "mailing", 0),
        ("Promotions d'hiver", "", True, "", 4), ("Brouillon", "", False, "", 0),
        ("Contact", "Contact", True, "", 0)]):
    redactionnels.append({"Id": 700 + i, "Code": "W%03d" % i, "Titre": titre, "Menu": menu,
                          "Online": online, "Type": typ, "Catégorie": cat, "Thème": 0,
                          "Expiration": "", "Date Création": "2026-11-%02d" % (1 + i),
                          "Référence": "W%03d" % i,
                          "Modification": "2026111%d100000" % i})
remises.append({"Id": 908, "Code": "R008", "Référence": "R008", "Libellé": "Panier global",
                "Taux": 8, "Ordre": 5, "Non cumulable": "Oui", "Panier": True,
                "Date Début": "2026-01-01", "Date Fin": "", "Modification": "20261209090000"})
# Eight orders of October to December and their lines (two or three each), with one line whose
# order is not in the list.
lignesCommandes = random.Random(17)
commandes = []
detailCommandes = []
for i in range(1, 9):
    jour = 3 + 3 * i
    mois = 10 + i % 3
    ht = round(lignesCommandes.uniform(50, 2000), 2)
    commandes.append({"Id": 610 + i, "Code": "C%05d" % (610 + i), "Numéro": 610 + i,
                      "Date": "2026-%02d-%02d" % (mois, jour), "Id Client": clients[i % 6]["Id"],
                      "Réf Client": "Commande %d" % i, "Montant HT": ht,
                      "Montant TTC": round(ht * 1.2, 2), "Marge": round(ht * 0.25, 2),
                      "Solde": round(ht * 1.2, 2) if i % 2 else 0,
                      "Modification": "2026%02d%02d%02d0000" % (mois, jour, 9)})
    for k in range(1, 2 + i % 2 + 1):
        quantite = lignesCommandes.randint(1, 12)
        prix = round(lignesCommandes.uniform(2, 150), 2)
        detailCommandes.append({"Id": 6100 + 10 * i + k, "Id Commande": 610 + i, "Ordre": k,
                                "Référence": "P%04d" % lignesCommandes.randint(1, 40),
                                "Texte": lignesCommandes.choice(
                                    ["Farine T65", "Vis inox", "Ramette A4", "Joint de vitrine",
                                     "Pain de campagne", "Cartouche d'encre"]),
                                "Quantité": quantite, "Prix Vente HT": prix, "Remise": 0,
                                "Montant HT": round(quantite * prix, 2),
                                "Montant TTC": round(quantite * prix * 1.2, 2),
                                "Modification": "2026%02d%02d%02d0000" % (mois, jour, 10)})
detailCommandes.append({"Id": 6199, "Id Commande": 99999, "Ordre": 1, "Référence": "P0001",
                        "Texte": "Ligne d'une commande supprimée", "Quantité": 1,
                        "Prix Vente HT": 10, "Remise": 0, "Montant HT": 10, "Montant TTC": 12,
                        "Modification": "20261201100000"})
with open(os.path.join(ici, "listesOnglets.json")) as f:
    onglets = json.load(f)
onglets.update({"Produits": rows, "Factures": factures, "Devis": devis,
                "Remises": remises, "Rédactionnels": redactionnels,
                "Commandes": commandes, "Détail commandé": detailCommandes})
ecrire("listesOnglets", onglets)
ecrire("listesNoms", {"Produits": [{"Id": 100, "Nom": "Fournil SARL"},
                                   {"Id": 101, "Nom": "Atelier Dupuis"},
                                   {"Id": 102, "Nom": "Brasserie Lemoine"}],
                      "Factures": clients, "Devis": clients, "Commandes": clients})
ecrire("listesLibelles", {"Produits": [{"Id": 5, "Libellé": "Catégorie A", "Code": "CA"}]})
ecrire("listesHorodatage", "20261216100000")
